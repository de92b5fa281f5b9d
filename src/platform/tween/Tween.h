// A running animation, owned by the tween manager (or by the sequence it was added to). Callers reach it
// through a TweenHandle, which goes inert once the tween is killed or finished.
//
// Time model: an optional delay, then `Loops()` loops of `Duration(false)` seconds each. Start values are
// captured when the tween first plays (after its delay), so tweens appended to a sequence start from where
// the previous ones left their targets. A tween whose target object was destroyed stops without callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenOptions.h"

namespace platform::tween {

class Sequence;
class Tween;
class TweenManager;

namespace detail {
// What a move through time fires: a frame update fires everything; a jump (Goto, Complete) skips the
// callbacks placed inside sequences; a rewind fires nothing.
enum class MoveMode { Update, Goto, Rewind };

// Gives a tween's memory back to the manager that made it.
struct TweenDeleter {
    void operator()(Tween* tween) const;
};
}  // namespace detail

// A tween as its owner holds it: the manager's update list or a sequence.
using TweenPtr = std::unique_ptr<Tween, detail::TweenDeleter>;

class Tween {
public:
    using Callback = std::function<void()>;

    // The most loops one move through time plays one by one (step callbacks, a sequence's passes); a longer
    // move, from a frame of absurd length, skips the loops before those and lands where its time says.
    static constexpr int kMaxLoopsPerMove = 1000;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings; delay, loops and relativity only count before the tween starts playing.
    void SetDelay(float seconds);
    void SetEase(Ease ease);
    void SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    // The curve is read over its own time range, first key to last, as the tween's 0..1.
    void SetEase(const engine::AnimationCurve& curve);
    void SetEase(std::function<float(float)> ease);
    // -1 loops forever (not inside a sequence); 0 counts as 1.
    void SetLoops(int loops, LoopType type = LoopType::Restart);
    void SetUpdate(bool ignoreTimeScale) { m_ignoreTimeScale = ignoreTimeScale; }
    void SetAutoKill(bool autoKill) { m_autoKill = autoKill; }
    void SetRelative(bool relative);
    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    void SetId(TweenId id) { m_id = std::move(id); }
    // `key` is what Kill/IsTweening match; `liveObject`, when given, stops the tween once it is destroyed.
    void SetTarget(const void* key, engine::Object* liveObject);
    // Plays from `value` (the tween's end value, or the current value plus it) to the current value;
    // applies the start at once. Only before the tween starts.
    virtual void From(bool isRelative = false);

    void OnStart(Callback callback) { m_onStart = std::move(callback); }
    void OnUpdate(Callback callback) { m_onUpdate = std::move(callback); }
    void OnStepComplete(Callback callback) { m_onStepComplete = std::move(callback); }
    void OnComplete(Callback callback) { m_onComplete = std::move(callback); }
    void OnKill(Callback callback) { m_onKill = std::move(callback); }

    // Control; ignored (with a warning for Kill) on tweens nested in a sequence, which follow their parent.
    void Play();
    void Pause();
    void TogglePause();
    void Restart(bool includeDelay = true);
    void Rewind(bool includeDelay = true);
    // Jumps to the end and fires OnComplete; no effect on infinite loops.
    void Complete();
    void Goto(float position, bool andPlay = false);
    // Stops the tween for good, firing OnKill; with complete = true it first jumps to the end.
    void Kill(bool complete = false);

    bool IsActive() const { return m_active; }
    bool IsPlaying() const;
    bool IsComplete() const { return m_isComplete; }
    bool IsNested() const { return m_parent != nullptr; }
    // Its delay or its time has begun to run.
    bool HasStarted() const { return m_startupDone || m_elapsedDelay > 0; }
    // Infinite for infinite loops when loops are included.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    float Delay() const { return m_delay; }
    int Loops() const { return m_loops; }
    int CompletedLoops() const { return m_completedLoops; }
    const TweenId& Id() const { return m_id; }
    const void* Target() const { return m_target; }

protected:
    explicit Tween(float duration, Ease ease = kDefaultEase);

    // Captures the start values; false when the target can no longer be tweened.
    virtual bool Startup() = 0;
    // Shows the current state, after a move from (prevLoops, prevPosition, wasComplete).
    virtual void ApplyMove(int prevLoops, double prevPosition, bool wasComplete, detail::MoveMode mode) = 0;
    // A sequence kills its children here.
    virtual void OnKilled(bool fireCallbacks) { (void)fireCallbacks; }

    // Eased progress of the current loop (yoyo loops mirrored); `loopOffset` is how many whole changes
    // incremental loops add.
    float CurrentProgress(int& loopOffset) const;
    // Eased progress at `position` seconds into a loop.
    float EaseAt(double position) const;
    bool HasDefaultLinearEase() const { return !m_customEase && !m_hasCurveEase && m_ease == Ease::Linear; }
    bool IsRelative() const { return m_relative; }
    bool StartupDone() const { return m_startupDone; }
    LoopType GetLoopType() const { return m_loopType; }

    double m_duration;

private:
    friend class TweenManager;
    friend class Sequence;

    // One frame for a top-level tween.
    void Advance(float scaledDt, float unscaledDt);
    // Moves to `total` seconds after the delay, loops included.
    void MoveTo(double total, detail::MoveMode mode);
    double TotalElapsed() const;
    bool TargetGone() const { return m_tracksTarget && !m_targetRef; }
    // Runs a callback that may kill or reconfigure this tween; true when the tween died meanwhile.
    bool Fire(Callback& callback);
    void KillQuietly();
    void MarkKilled(bool fireCallbacks);

    TweenManager* m_manager = nullptr;  // the maker, which holds the tween's memory
    Sequence* m_parent = nullptr;
    uint32_t m_slot = 0;
    uint32_t m_blockClass = 0;  // the size of block the tween lives in
    int64_t m_activeIndex = -1;

    float m_delay = 0;
    float m_elapsedDelay = 0;
    bool m_delayComplete = true;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease;
    float m_overshoot = kDefaultOvershoot;
    float m_period = 0;
    std::function<float(float)> m_customEase;
    engine::AnimationCurve m_curveEase;  // eases when m_hasCurveEase, read over [0, m_curveSpan]
    float m_curveSpan = 0;
    bool m_hasCurveEase = false;
    bool m_ignoreTimeScale = false;
    bool m_autoKill = true;
    bool m_relative = false;
    float m_timeScale = 1;

    TweenId m_id;
    const void* m_target = nullptr;
    engine::Ref<engine::Object> m_targetRef;
    bool m_tracksTarget = false;

    Callback m_onStart;
    Callback m_onUpdate;
    Callback m_onStepComplete;
    Callback m_onComplete;
    Callback m_onKill;

    bool m_active = true;
    bool m_isPlaying = true;
    bool m_isComplete = false;
    bool m_startupDone = false;
    bool m_startFired = false;
    int m_completedLoops = 0;
    double m_position = 0;
};

}  // namespace platform::tween
