/*
 * Entry points that create tweens in the current world's manager or query and kill them there.
 * Creating a tween or reserving capacity makes the manager on first use and needs a world; the
 * other calls only look it up and answer 0 or false when there is none. The virtual tweens are
 * built from these same calls.
 */
#include "platform/tween/Tweens.h"

#include <memory>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweeners.h"

namespace platform::tween {

// T is deduced from `endValue` alone: the identity wrappers keep the two functions out of
// deduction, so lambdas convert to std::function.
template <TweenValue T>
TweenHandle Tweens::To(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
    TweenManager& manager = TweenManager::Require();
    return TweenHandle(
        manager.Add(manager.Make<ValueTweener<T>>(std::move(getter), std::move(setter), endValue, duration)));
}

// The template body is visible only in this source file, so a new value type needs its own
// instantiation here.
template TweenHandle Tweens::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle Tweens::To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenHandle Tweens::To<engine::Vector2>(std::function<engine::Vector2()>, std::function<void(engine::Vector2)>,
                                                 engine::Vector2, float);
template TweenHandle Tweens::To<engine::Vector3>(std::function<engine::Vector3()>, std::function<void(engine::Vector3)>,
                                                 engine::Vector3, float);
template TweenHandle Tweens::To<engine::Vector4>(std::function<engine::Vector4()>, std::function<void(engine::Vector4)>,
                                                 engine::Vector4, float);
template TweenHandle Tweens::To<engine::Color>(std::function<engine::Color()>, std::function<void(engine::Color)>,
                                               engine::Color, float);

// The empty sequence joins the update list at once, but the caller can fill it before the next
// Tweens phase moves it.
SequenceHandle Tweens::Sequence() {
    TweenManager& manager = TweenManager::Require();
    return SequenceHandle(manager.Add(manager.Make<tween::Sequence>()));
}

// Counts top-level tweens only; a sequence killed with its children adds 1. An empty id matches
// nothing.
int Tweens::Kill(const TweenId& targetOrId, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Kill(targetOrId, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillAll(complete) : 0;
}

bool Tweens::IsTweening(const TweenId& targetOrId, bool alsoCheckIfIsPlaying) {
    const TweenManager* manager = TweenManager::Current();
    return manager && manager->IsTweening(targetOrId, alsoCheckIfIsPlaying);
}

// Both counts share the same lists, so 200 and 50 reserve room for 250 tweens; a negative count is
// taken as 0.
void Tweens::SetTweensCapacity(int tweeners, int sequences) {
    TweenManager::Require().SetCapacity(tweeners, sequences);
}

int Tweens::TotalPlayingTweens() {
    const TweenManager* manager = TweenManager::Current();
    return manager ? manager->TotalPlaying() : 0;
}

int Tweens::TotalActiveTweens() {
    const TweenManager* manager = TweenManager::Current();
    return manager ? manager->TotalActive() : 0;
}

namespace VirtualTween {

// Getter and setter share one heap float, which lives as long as either function does. It starts
// at `from`, so that is what the tween reads as its start value when it first plays.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
    auto value = std::make_shared<float>(from);
    return Tweens::To<float>([value] { return *value; },
                             [value, onVirtualUpdate = std::move(onVirtualUpdate)](float v) {
                                 *value = v;
                                 if (onVirtualUpdate) onVirtualUpdate(v);
                             },
                             to, duration);
}

// An empty interval serves as the timer. The callback sits on the step event, so it runs once per
// loop: a 2 s delay looped three times calls it at 2, 4 and 6 s.
TweenHandle DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    return Tweens::Sequence().AppendInterval(delay).OnStepComplete(std::move(callback)).SetUpdate(ignoreTimeScale);
}

}  // namespace VirtualTween

}  // namespace platform::tween
