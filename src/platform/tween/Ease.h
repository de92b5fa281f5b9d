// Easing functions of tweens: the Penner set, numbered as content files store them.
#pragma once

#include <optional>
#include <string_view>

namespace platform::tween {

// Unset means "the library's default" (OutQuad for tweens, Linear for sequences).
enum class Ease {
    Unset = 0,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Overshoot of the Back eases and amplitude of the Elastic ones.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for `t` in 0..1 with the default overshoot and period.
float EaseValue(Ease ease, float t);
// Eased progress at `time` of `duration`. A period of 0 picks the default (0.3 of the duration,
// 0.45 for InOutElastic); an amplitude below 1 is raised to 1.
float EaseValue(Ease ease, float time, float duration, float overshootOrAmplitude, float period);

std::string_view ToString(Ease ease);
// By name ("OutSine"); none for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace platform::tween
