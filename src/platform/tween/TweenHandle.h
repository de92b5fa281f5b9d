// Weak handles to tweens: chainable settings and control, inert once the tween is killed or finished.
//
//   TweenHandle t = TweenMove(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutSine).OnComplete([] { ... });
//   SequenceHandle s = Tweens::Sequence().Append(a).Join(b).AppendInterval(0.2f).SetLoops(-1);
#pragma once

#include <functional>
#include <type_traits>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {

namespace detail {
// The pointer is borrowed and the tween may be destroyed by a later update, so look it up again
// instead of storing it.
Tween* Resolve(const TweenSlotRef& ref);
}  // namespace detail

// Holds only a slot reference, so copies are further names for the same tween and const methods
// can still change that tween. `Self` is the derived handle type, which lets a setter chain on a
// SequenceHandle stay a SequenceHandle and keep its building methods.
template <class Self>
class BasicTweenHandle {
public:
    // The tween while it lives; null once it was killed or finished.
    Tween* Get() const { return detail::Resolve(m_ref); }
    bool IsActive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const {
        return Query(false, [](const Tween& t) { return t.IsPlaying(); });
    }
    // Also false once the tween no longer resolves, so a tween that finished and was removed does
    // not read as complete here.
    bool IsComplete() const {
        return Query(false, [](const Tween& t) { return t.IsComplete(); });
    }
    // Gives 0 for a dead tween, so check IsActive() before dividing by it.
    float Duration(bool includeLoops = true) const {
        return Query(0.0f, [=](const Tween& t) { return t.Duration(includeLoops); });
    }
    float Elapsed(bool includeLoops = true) const {
        return Query(0.0f, [=](const Tween& t) { return t.Elapsed(includeLoops); });
    }
    float ElapsedPercentage(bool includeLoops = true) const {
        return Query(0.0f, [=](const Tween& t) { return t.ElapsedPercentage(includeLoops); });
    }
    int CompletedLoops() const {
        return Query(0, [](const Tween& t) { return t.CompletedLoops(); });
    }

    Self SetDelay(float seconds) const {
        return With([=](Tween& t) { t.SetDelay(seconds); });
    }
    Self SetEase(Ease ease) const {
        return With([=](Tween& t) { t.SetEase(ease); });
    }
    Self SetEase(Ease ease, float overshootOrAmplitude, float period = 0) const {
        return With([=](Tween& t) { t.SetEase(ease, overshootOrAmplitude, period); });
    }
    // Capturing the curve by reference is enough because With calls the lambda before it returns.
    Self SetEase(const engine::AnimationCurve& curve) const {
        return With([&](Tween& t) { t.SetEase(curve); });
    }
    Self SetEase(std::function<float(float)> ease) const {
        // The by-reference capture is what makes the move work: a by-value capture is const inside
        // a non-mutable lambda, so std::move would fall back to a copy.
        return With([&](Tween& t) { t.SetEase(std::move(ease)); });
    }
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
        return With([=](Tween& t) { t.SetLoops(loops, type); });
    }
    Self SetUpdate(bool ignoreTimeScale) const {
        return With([=](Tween& t) { t.SetUpdate(ignoreTimeScale); });
    }
    Self SetAutoKill(bool autoKill = true) const {
        return With([=](Tween& t) { t.SetAutoKill(autoKill); });
    }
    Self SetRelative(bool relative = true) const {
        return With([=](Tween& t) { t.SetRelative(relative); });
    }
    Self SetTimeScale(float scale) const {
        return With([=](Tween& t) { t.SetTimeScale(scale); });
    }
    Self SetId(TweenId id) const {
        return With([&](Tween& t) { t.SetId(std::move(id)); });
    }
    // An engine object target also stops the tween, quietly, once the object is destroyed.
    template <class T>
    Self SetTarget(T* target) const {
        return With([&](Tween& t) {
            // `T` must be a complete type here, because is_base_of needs the full class to see its
            // bases. The const is stripped for the test and again for the second argument, so a
            // pointer to a const object is accepted too.
            if constexpr (std::is_base_of_v<engine::Object, std::remove_cv_t<T>>) {
                // TweenManager::Matches compares raw target addresses. With multiple inheritance a
                // base pointer can hold a different address than the derived one, so kill by the
                // same pointer type that was set here.
                t.SetTarget(static_cast<const void*>(target), const_cast<std::remove_cv_t<T>*>(target));
            } else {
                // There is no engine object to watch, so the target is just a key; whoever owns it
                // has to kill the tween before the target goes away.
                t.SetTarget(static_cast<const void*>(target), nullptr);
            }
        });
    }
    Self From(bool isRelative = false) const {
        return With([=](Tween& t) { t.From(isRelative); });
    }

    Self OnStart(Tween::Callback callback) const {
        return With([&](Tween& t) { t.OnStart(std::move(callback)); });
    }
    Self OnUpdate(Tween::Callback callback) const {
        return With([&](Tween& t) { t.OnUpdate(std::move(callback)); });
    }
    Self OnStepComplete(Tween::Callback callback) const {
        return With([&](Tween& t) { t.OnStepComplete(std::move(callback)); });
    }
    Self OnComplete(Tween::Callback callback) const {
        return With([&](Tween& t) { t.OnComplete(std::move(callback)); });
    }
    Self OnKill(Tween::Callback callback) const {
        return With([&](Tween& t) { t.OnKill(std::move(callback)); });
    }

    // The control methods return void, so they can only end a chain, and they do nothing on a dead
    // tween.
    void Play() const {
        With([](Tween& t) { t.Play(); });
    }
    void Pause() const {
        With([](Tween& t) { t.Pause(); });
    }
    void TogglePause() const {
        With([](Tween& t) { t.TogglePause(); });
    }
    void Restart(bool includeDelay = true) const {
        With([=](Tween& t) { t.Restart(includeDelay); });
    }
    void Rewind(bool includeDelay = true) const {
        With([=](Tween& t) { t.Rewind(includeDelay); });
    }
    void Complete() const {
        With([](Tween& t) { t.Complete(); });
    }
    void Goto(float position, bool andPlay = false) const {
        With([=](Tween& t) { t.Goto(position, andPlay); });
    }
    void Kill(bool complete = false) const {
        With([=](Tween& t) { t.Kill(complete); });
    }

    const detail::TweenSlotRef& SlotRef() const { return m_ref; }
    // Compares the references, not the tweens: two handles to the same killed tween remain equal,
    // and so do two default-constructed ones.
    friend bool operator==(const BasicTweenHandle& a, const BasicTweenHandle& b) { return a.m_ref == b.m_ref; }

protected:
    // Leaves slot 0, generation 0 and an empty manager identity. That identity matches no live
    // manager, so the handle resolves to null although slot 0 may be in use.
    BasicTweenHandle() = default;
    explicit BasicTweenHandle(detail::TweenSlotRef ref) : m_ref(ref) {}

    // The one path by which setters and control calls reach the tween. The cast is valid only
    // because `Self` derives from this class; a new handle type must pass itself as the argument.
    template <class F>
    Self With(F&& apply) const {
        if (Tween* t = Get()) apply(*t);
        return static_cast<const Self&>(*this);
    }
    // `R` is deduced from `otherwise` alone and the answer is converted to it. Duration therefore
    // passes 0.0f: with a plain 0, a length of 1.5 seconds would come back as 1.
    template <class R, class F>
    R Query(R otherwise, F&& query) const {
        const Tween* t = Get();
        return t ? query(*t) : otherwise;
    }

    detail::TweenSlotRef m_ref;
};

// Declared early because TweenHandle has a constructor that takes it.
class SequenceHandle;

class TweenHandle : public BasicTweenHandle<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(detail::TweenSlotRef ref) : BasicTweenHandle(ref) {}
    // Left implicit so that a sequence can be passed wherever a TweenHandle is expected, such as
    // to Append for nesting. The result names the same slot.
    TweenHandle(const SequenceHandle& sequence);

    // Path tweens only: turn the object to look `lookAhead` (a fraction of the path) ahead along the path.
    TweenHandle SetLookAt(float lookAhead, engine::Vector3 up = {0, 1, 0}) const;
    // Path tweens only: keep looking at a point.
    TweenHandle SetLookAt(engine::Vector3 point, engine::Vector3 up = {0, 1, 0}) const;
};

// Not derived from TweenHandle, so a plain tween handle does not convert to it. If it is built
// from the ref of a tween that is no sequence, the shared setters still work while the building
// methods do nothing.
class SequenceHandle : public BasicTweenHandle<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(detail::TweenSlotRef ref) : BasicTweenHandle(ref) {}

    // A tween can join one sequence, before it starts playing; the sequence then owns it. Refused with a
    // warning otherwise (also once this sequence has started).
    SequenceHandle Append(const TweenHandle& tween) const;
    SequenceHandle Join(const TweenHandle& tween) const;
    SequenceHandle Insert(float atPosition, const TweenHandle& tween) const;
    SequenceHandle Prepend(const TweenHandle& tween) const;
    SequenceHandle AppendInterval(float seconds) const;
    SequenceHandle PrependInterval(float seconds) const;
    SequenceHandle AppendCallback(Tween::Callback callback) const;
    SequenceHandle InsertCallback(float atPosition, Tween::Callback callback) const;
    SequenceHandle PrependCallback(Tween::Callback callback) const;
};

// Defined down here because it calls SlotRef(), which needs SequenceHandle to be complete;
// `inline` allows the definition in a header that several sources include.
inline TweenHandle::TweenHandle(const SequenceHandle& sequence) : BasicTweenHandle(sequence.SlotRef()) {}

}  // namespace platform::tween
