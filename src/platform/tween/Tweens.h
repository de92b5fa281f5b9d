// The tweening facade: generic value tweens, sequences, and kill / query by target or id.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>

#include "platform/engine/Math.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenId.h"

namespace platform::tween {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, engine::Vector2> ||
    std::same_as<T, engine::Vector3> || std::same_as<T, engine::Vector4> || std::same_as<T, engine::Color>;

class Tweens {
public:
    // Tweens whatever `getter`/`setter` reach from its value at start to `endValue`; the type comes from
    // `endValue`. Tweens need a running Engine; they move in its Tweens phase, in scaled time by default.
    template <TweenValue T>
    static TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);

    static SequenceHandle Sequence();

    // Kills the top-level tweens whose target or id is `targetOrId`; the number killed.
    static int Kill(const TweenId& targetOrId, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const TweenId& targetOrId, bool alsoCheckIfIsPlaying = false);
    // Room for this many tweens and sequences without growing during play.
    static void SetTweensCapacity(int tweeners, int sequences);
    static int TotalPlayingTweens();
    static int TotalActiveTweens();
};

namespace VirtualTween {
// Calls `onVirtualUpdate` with a value running from `from` to `to`.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);
// Calls `callback` once after `delay` seconds (real time unless ignoreTimeScale is false).
TweenHandle DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
}  // namespace VirtualTween

}  // namespace platform::tween
