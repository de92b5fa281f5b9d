/*
 * Resolves handles to live tweens and forwards sequence-building calls to them. A handle holds no
 * pointer: its slot reference is looked up in the current world's manager on each call, so a call
 * on a dead handle does nothing and still returns a handle for chaining. Calls that place a tween
 * first move its ownership from the manager's update list into the sequence, and a refused tween
 * leaves both as they were.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/engine/Log.h"
#include "platform/tween/PathTweener.h"
#include "platform/tween/Sequence.h"

namespace platform::tween {

namespace detail {
Tween* Resolve(const TweenSlotRef& ref) {
    const TweenManager* manager = TweenManager::Current();
    return manager ? manager->Find(ref) : nullptr;
}
}  // namespace detail

namespace {

// Null for a dead handle and also for a live tween that is not a sequence, since the cast of a
// null pointer is null too.
Sequence* ResolveSequence(const detail::TweenSlotRef& ref) {
    return dynamic_cast<Sequence*>(detail::Resolve(ref));
}

// Takes `tween` out of the manager for `sequence` when it may go there; null (with a warning) otherwise.
TweenPtr TakeForSequence(Sequence& sequence, const TweenHandle& handle) {
    Tween* tween = handle.Get();
    if (!tween) {
        engine::Log::Warning("Cannot add a killed or finished tween to a sequence.");
        return nullptr;
    }
    if (tween->IsNested()) {
        engine::Log::Warning("This tween is already inside a sequence.");
        return nullptr;
    }
    // A partly elapsed delay counts as started: a tween 0.1 s into a 2 s delay is refused.
    if (tween->HasStarted()) {
        engine::Log::Warning("Cannot add a tween that has started playing to a sequence.");
        return nullptr;
    }
    // Ownership must stay a tree, so a sequence that already holds the destination may not go into
    // it.
    if (auto* asSequence = dynamic_cast<const Sequence*>(tween); asSequence && asSequence->Contains(sequence)) {
        engine::Log::Warning("Cannot add a sequence to itself.");
        return nullptr;
    }
    if (!sequence.CanBuild()) return nullptr;
    // Comes after every check because it empties the tween's entry in the update list. The slot is
    // not released, so existing handles still resolve to the nested tween.
    return TweenManager::Current()->Adopt(*tween);
}

// Runs `build` before returning, which is why callers can capture their arguments by reference.
// When the sequence is gone `build` is skipped, so a tween passed in stays with the manager and
// plays on its own.
template <class F>
SequenceHandle Build(const SequenceHandle& self, F&& build) {
    if (Sequence* sequence = ResolveSequence(self.SlotRef())) build(*sequence);
    return self;
}

}  // namespace

// Has no effect on tweens that do not follow a path, as the cast then gives null.
TweenHandle TweenHandle::SetLookAt(float lookAhead, engine::Vector3 up) const {
    if (auto* path = dynamic_cast<PathTweener*>(Get())) path->SetLookAhead(lookAhead, up);
    return *this;
}

TweenHandle TweenHandle::SetLookAt(engine::Vector3 point, engine::Vector3 up) const {
    if (auto* path = dynamic_cast<PathTweener*>(Get())) path->SetLookAtPoint(point, up);
    return *this;
}

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
    return Build(*this, [&](Sequence& s) {
        if (auto owned = TakeForSequence(s, tween)) s.Append(std::move(owned));
    });
}

SequenceHandle SequenceHandle::Join(const TweenHandle& tween) const {
    return Build(*this, [&](Sequence& s) {
        if (auto owned = TakeForSequence(s, tween)) s.Join(std::move(owned));
    });
}

SequenceHandle SequenceHandle::Insert(float atPosition, const TweenHandle& tween) const {
    return Build(*this, [&](Sequence& s) {
        if (auto owned = TakeForSequence(s, tween)) s.Insert(atPosition, std::move(owned));
    });
}

SequenceHandle SequenceHandle::Prepend(const TweenHandle& tween) const {
    return Build(*this, [&](Sequence& s) {
        if (auto owned = TakeForSequence(s, tween)) s.Prepend(std::move(owned));
    });
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    return Build(*this, [&](Sequence& s) { s.AppendInterval(seconds); });
}

SequenceHandle SequenceHandle::PrependInterval(float seconds) const {
    return Build(*this, [&](Sequence& s) { s.PrependInterval(seconds); });
}

SequenceHandle SequenceHandle::AppendCallback(Tween::Callback callback) const {
    return Build(*this, [&](Sequence& s) { s.AppendCallback(std::move(callback)); });
}

SequenceHandle SequenceHandle::InsertCallback(float atPosition, Tween::Callback callback) const {
    return Build(*this, [&](Sequence& s) { s.InsertCallback(atPosition, std::move(callback)); });
}

SequenceHandle SequenceHandle::PrependCallback(Tween::Callback callback) const {
    return Build(*this, [&](Sequence& s) { s.PrependCallback(std::move(callback)); });
}

}  // namespace platform::tween
