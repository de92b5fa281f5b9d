/*
 * Keeps a tween's clock, loops, easing and callbacks, while derived classes turn the resulting
 * state into values. Advance spends frame time on the delay and passes the rest to MoveTo; Rewind,
 * Goto and Complete reach MoveTo as well, with a mode that decides which callbacks run. MoveTo
 * starts the tween on first use, stores the new loop and position, calls ApplyMove and then fires
 * callbacks. A callback may kill the tween, so whether it is still active is checked after them.
 * Killing ends in MarkKilled, which takes effect once per tween.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {

using detail::MoveMode;

// The comparison also turns a NaN duration into 0.
Tween::Tween(float duration, Ease ease) : m_duration(duration > 0 ? duration : 0), m_ease(ease) {}

void Tween::SetDelay(float seconds) {
    if (m_parent || m_startupDone) return;
    m_delay = seconds > 0 ? seconds : 0;
    m_elapsedDelay = 0;
    m_delayComplete = m_delay <= 0;
}

void Tween::SetEase(Ease ease) {
    m_ease = ease == Ease::Unset ? kDefaultEase : ease;
    m_customEase = nullptr;
    m_hasCurveEase = false;
}

void Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    SetEase(ease);
    m_overshoot = overshootOrAmplitude;
    m_period = period;
}

void Tween::SetEase(const engine::AnimationCurve& curve) {
    if (curve.Length() == 0) {
        engine::Log::Warning("Tween ease curve has no keys; easing linearly instead.");
        SetEase(Ease::Linear);
        return;
    }
    // The curve spans from 0 to its last key, whatever its unit. Kept here rather than in a callable, which
    // would take memory of its own for it.
    m_curveEase = curve;
    // A curve whose last key is at 2 is read at 1 halfway through the tween.
    m_curveSpan = curve.Keys().back().time;
    m_hasCurveEase = true;
    m_customEase = nullptr;
}

void Tween::SetEase(std::function<float(float)> ease) {
    if (!ease) {
        SetEase(kDefaultEase);
        return;
    }
    m_customEase = std::move(ease);
    m_hasCurveEase = false;
}

void Tween::SetLoops(int loops, LoopType type) {
    if (m_parent || m_startupDone) return;
    // Any negative count means endless and is stored as -1; 0 becomes 1.
    m_loops = loops < 0 ? -1 : std::max(loops, 1);
    m_loopType = type;
}

void Tween::SetRelative(bool relative) {
    if (!m_startupDone) m_relative = relative;
}

void Tween::SetTarget(const void* key, engine::Object* liveObject) {
    m_target = key;
    m_targetRef = liveObject;
    m_tracksTarget = liveObject != nullptr;
}

void Tween::From(bool /*isRelative*/) {}

// ---- control ----

void Tween::Play() {
    // A completed tween stays stopped here; Restart clears the completed state first.
    if (!m_active || m_parent || m_isComplete) return;
    m_isPlaying = true;
}

void Tween::Pause() {
    if (!m_active || m_parent) return;
    m_isPlaying = false;
}

void Tween::TogglePause() {
    if (m_isPlaying) {
        Pause();
    } else {
        Play();
    }
}

void Tween::Rewind(bool includeDelay) {
    if (!m_active || m_parent) return;
    if (m_startupDone) {
        MoveTo(0, MoveMode::Rewind);
        // The move kills the tween if its target is gone.
        if (!m_active) return;
    } else {
        m_completedLoops = 0;
        m_position = 0;
        m_isComplete = false;
    }
    if (includeDelay) {
        m_elapsedDelay = 0;
        m_delayComplete = m_delay <= 0;
    }
    m_isPlaying = false;
}

void Tween::Restart(bool includeDelay) {
    if (!m_active || m_parent) return;
    Rewind(includeDelay);
    if (m_active) m_isPlaying = true;
}

void Tween::Complete() {
    // Endless tweens have no end to jump to.
    if (!m_active || m_parent || m_loops < 0) return;
    m_delayComplete = true;
    m_elapsedDelay = m_delay;
    MoveTo(m_duration * m_loops, MoveMode::Goto);
}

void Tween::Goto(float position, bool andPlay) {
    if (!m_active || m_parent) return;
    double to = std::max(0.0, static_cast<double>(position));
    if (m_loops >= 0) to = std::min(to, m_duration * m_loops);
    m_delayComplete = true;
    m_elapsedDelay = m_delay;
    MoveTo(to, MoveMode::Goto);
    // At the end MoveTo has already stopped or killed the tween, so `andPlay` counts only short of
    // it.
    if (m_active && !m_isComplete) m_isPlaying = andPlay;
}

void Tween::Kill(bool complete) {
    if (!m_active) return;
    if (m_parent) {
        engine::Log::Warning("A tween inside a sequence cannot be killed on its own; kill the sequence instead.");
        return;
    }
    if (complete) {
        Complete();
        // Completing may have killed it already through auto-kill.
        if (!m_active) return;
    }
    MarkKilled(true);
}

// ---- queries ----

bool Tween::IsPlaying() const {
    if (!m_active) return false;
    return m_parent ? m_parent->IsPlaying() : m_isPlaying;
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return static_cast<float>(m_duration);
    if (m_loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(m_duration * m_loops);
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(TotalElapsed());
    return static_cast<float>(m_isComplete ? m_duration : m_position);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    const double full = includeLoops ? (m_loops < 0 ? 0.0 : m_duration * m_loops) : m_duration;
    if (full <= 0) return m_isComplete ? 1.0f : 0.0f;
    return static_cast<float>(Elapsed(includeLoops) / full);
}

double Tween::TotalElapsed() const {
    // On completion the counter and the position both stand at their full values, so adding them
    // would count a loop too many: 3 loops of 2 s are 6, not 8.
    if (m_isComplete) return m_duration * std::max(m_loops, 1);
    return m_completedLoops * m_duration + m_position;
}

// ---- time ----

float Tween::EaseAt(double position) const {
    if (m_hasCurveEase || m_customEase) {
        const float t = m_duration > 0 ? static_cast<float>(position / m_duration) : 1.0f;
        return m_hasCurveEase ? m_curveEase.Evaluate(t * m_curveSpan) : m_customEase(t);
    }
    return EaseValue(m_ease, static_cast<float>(position), static_cast<float>(m_duration), m_overshoot, m_period);
}

float Tween::CurrentProgress(int& loopOffset) const {
    // The counter is one past the last loop on completion. A yoyo of 2 loops thus ends in loop 1,
    // mirrored, back at its start value.
    const int loop = m_isComplete ? std::max(m_completedLoops - 1, 0) : m_completedLoops;
    loopOffset = m_loopType == LoopType::Incremental ? loop : 0;
    if (m_duration <= 0) return m_isComplete ? 1.0f : 0.0f;
    double position = m_isComplete ? m_duration : m_position;
    if (m_loopType == LoopType::Yoyo && loop % 2 == 1) position = m_duration - position;
    return EaseAt(position);
}

void Tween::Advance(float scaledDt, float unscaledDt) {
    if (!m_active || !m_isPlaying) return;
    float dt = (m_ignoreTimeScale ? unscaledDt : scaledDt) * m_timeScale;
    if (!(dt > 0)) return;  // NaN too
    if (!m_delayComplete) {
        m_elapsedDelay += dt;
        if (m_elapsedDelay < m_delay) return;
        // Time left over after the delay is not lost: with a delay of 1, 0.9 elapsed and a step of
        // 0.3, the tween moves by 0.2.
        dt = m_elapsedDelay - m_delay;
        m_elapsedDelay = m_delay;
        m_delayComplete = true;
    }
    MoveTo(TotalElapsed() + dt, MoveMode::Update);
}

void Tween::MoveTo(double total, MoveMode mode) {
    if (!m_active) return;
    if (TargetGone()) {
        KillQuietly();
        return;
    }
    if (!m_startupDone) {
        if (mode == MoveMode::Rewind) return;  // nothing was shown yet, so there is nothing to undo
        m_startupDone = true;
        if (!Startup()) {
            KillQuietly();
            return;
        }
    }
    if (mode == MoveMode::Update && !m_startFired) {
        // Set first, so a move made from inside the callback does not come here again. The
        // callback may also destroy the target, hence the second check.
        m_startFired = true;
        if (m_onStart && Fire(m_onStart)) return;
        if (TargetGone()) {
            KillQuietly();
            return;
        }
    }

    const int prevLoops = m_completedLoops;
    const double prevPosition = m_position;
    const bool wasComplete = m_isComplete;
    if (!(total >= 0)) total = 0;  // NaN too
    if (m_duration <= 0) {
        // Without a duration, a move other than a rewind finishes the tween at once, endless loops
        // included.
        const bool done = mode != MoveMode::Rewind;
        m_completedLoops = done ? std::max(m_loops, 1) : 0;
        m_position = 0;
        m_isComplete = done;
    } else {
        // With a duration of 2 and 3 loops, a total of 5 is loop 2 at position 1, and 6 completes
        // the tween.
        const double whole = std::floor(total / m_duration);
        if (m_loops >= 0 && whole >= m_loops) {
            m_completedLoops = m_loops;
            m_position = m_duration;
            m_isComplete = true;
        } else {
            m_completedLoops = static_cast<int>(std::min(whole, static_cast<double>(std::numeric_limits<int>::max())));
            // An infinite time has no place in a loop: it lands at a loop's start.
            m_position = std::isfinite(whole) ? std::clamp(total - whole * m_duration, 0.0, m_duration) : 0.0;
            m_isComplete = false;
        }
    }

    // The old state is passed as arguments because the fields already hold the new one.
    ApplyMove(prevLoops, prevPosition, wasComplete, mode);
    if (!m_active) return;

    if (mode == MoveMode::Update && m_onStepComplete) {
        // A step across several loops reports them one by one, up to the limit.
        const int steps = std::min(m_completedLoops - prevLoops, kMaxLoopsPerMove);
        for (int i = 0; i < steps; ++i) {
            if (Fire(m_onStepComplete)) return;
        }
    }
    if (mode != MoveMode::Rewind && m_onUpdate && Fire(m_onUpdate)) return;
    if (m_isComplete && !wasComplete && mode != MoveMode::Rewind) {
        if (m_onComplete && Fire(m_onComplete)) return;
        // The callback may have rewound or restarted the tween, so completion is checked again. A
        // nested tween is left active for its parent to replay.
        if (!m_parent && m_isComplete) {
            if (m_autoKill) {
                MarkKilled(true);
            } else {
                m_isPlaying = false;
            }
        }
    }
}

bool Tween::Fire(Callback& callback) {
    // Moved out while it runs, so the callback may replace itself or kill this tween; the tween's memory
    // outlives the call because the manager frees killed tweens only between frames.
    Callback running = std::move(callback);
    callback = nullptr;
    running();
    // Put back for the next time unless the callback installed a new one.
    if (!callback) callback = std::move(running);
    return !m_active;
}

void Tween::KillQuietly() {
    // The parts of a sequence live and die together, so a lost target in one ends the outermost
    // sequence without callbacks.
    Tween* root = this;
    while (root->m_parent) root = root->m_parent;
    root->MarkKilled(false);
}

void Tween::MarkKilled(bool fireCallbacks) {
    if (!m_active) return;
    // Cleared first, so kills made from the callbacks below return at once; the tween's own kill
    // callback runs last, after nested tweens and the manager's release.
    m_active = false;
    m_isPlaying = false;
    OnKilled(fireCallbacks);
    if (m_manager) m_manager->Release(*this);
    if (fireCallbacks && m_onKill) {
        Callback onKill = std::move(m_onKill);
        m_onKill = nullptr;
        onKill();
    }
}

}  // namespace platform::tween
