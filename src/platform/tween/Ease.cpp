/*
 * Computes eased progress and converts easing names. The short EaseValue forwards to the long one
 * with a duration of 1 and the default parameters; the long one picks a formula by enumerator and
 * leaves the bounce and elastic details to the helpers above it. Time, duration and period share
 * one unit, and the result is a fraction that usually runs from 0 to 1 but leaves that range for
 * the Back and Elastic curves. ToString and ParseEase share one name table indexed by the enum's
 * value.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

namespace platform::tween {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPiOver2 = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas joined where each reaches 1. As 7.5625 is 2.75 squared, the first gives 1 at time
// 1 / 2.75; the second starts there with an offset of -0.5 / 2.75, giving 0.25 + 0.75 = 1. The
// added constants are the low points between bounces, so the constants must change together or the
// curve jumps.
float BounceOut(float time, float duration) {
    if ((time /= duration) < 1 / 2.75f) return 7.5625f * time * time;
    if (time < 2 / 2.75f) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5f / 2.75f) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

float BounceIn(float time, float duration) {
    // OutBounce run backwards and turned upside down, so the small bounces come first.
    return 1 - BounceOut(duration - time, duration);
}

float BounceInOut(float time, float duration) {
    // Each half runs a full bounce at double speed and half height. With a duration of 1, time
    // 0.75 becomes BounceOut(0.5) = 0.765625, which gives 0.8828125.
    if (time < duration * 0.5f) return BounceIn(time * 2, duration) * 0.5f;
    return BounceOut(time * 2 - duration, duration) * 0.5f + 0.5f;
}

// Phase shift of the elastic wave; also raises a small amplitude to 1.
float ElasticShift(float& amplitude, float period) {
    // asin has no result above 1, so the amplitude may not drop below 1. At exactly 1 the shift is
    // a quarter period, the value the formula below would also give.
    if (amplitude < 1) {
        amplitude = 1;
        return period / 4;
    }
    // Shifts the wave so that it meets the curve's end value exactly. With amplitude 1.70158 and
    // period 0.3 the shift is about 0.03.
    return period / kTwoPi * std::asin(1 / amplitude);
}

// The order must follow enum Ease, because ToString and ParseEase convert between index and
// enumerator by a plain cast.
constexpr std::array<std::string_view, 32> kNames = {
    "Unset",      "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
    "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
    "OutElastic", "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
};

}  // namespace

float EaseValue(Ease ease, float t) {
    return EaseValue(ease, t, 1.0f, kDefaultOvershoot, 0.0f);
}

float EaseValue(Ease ease, float time, float duration, float s, float period) {
    // A tween without length is already at its end; this also keeps the divisions below away from
    // zero.
    if (duration <= 0) return 1;
    switch (ease) {
        case Ease::Linear:
            return time / duration;
        case Ease::InSine:
            return -std::cos(time / duration * kPiOver2) + 1;
        case Ease::OutSine:
            return std::sin(time / duration * kPiOver2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * time / duration) - 1);
        case Ease::InQuad:
            time /= duration;
            return time * time;
        // Unset shares the OutQuad curve; a caller that wants another default has to pass it
        // explicitly.
        case Ease::Unset:
        case Ease::OutQuad:
            time /= duration;
            return -time * (time - 2);
        case Ease::InOutQuad:
            // The InOut cases rescale time to 0..2, so below 1 is the first half. For time 0.75 of
            // duration 1 this gives 1.5, the second half is entered with 0.5, and the result is
            // 0.875.
            if ((time /= duration * 0.5f) < 1) return 0.5f * time * time;
            time -= 1;
            return -0.5f * (time * (time - 2) - 1);
        case Ease::InCubic:
            time /= duration;
            return time * time * time;
        case Ease::OutCubic:
            time = time / duration - 1;
            return time * time * time + 1;
        case Ease::InOutCubic:
            if ((time /= duration * 0.5f) < 1) return 0.5f * time * time * time;
            // Moves the second half to -1..0, so the odd power is negative and climbs to 0: time
            // 0.75 of 1 gives -0.5 and a result of 0.9375.
            time -= 2;
            return 0.5f * (time * time * time + 2);
        case Ease::InQuart:
            time /= duration;
            return time * time * time * time;
        case Ease::OutQuart:
            time = time / duration - 1;
            // An even power loses the sign of the shifted time, hence the negation that the
            // odd-powered cases do not need.
            return -(time * time * time * time - 1);
        case Ease::InOutQuart:
            if ((time /= duration * 0.5f) < 1) return 0.5f * time * time * time * time;
            time -= 2;
            return -0.5f * (time * time * time * time - 2);
        case Ease::InQuint:
            time /= duration;
            return time * time * time * time * time;
        case Ease::OutQuint:
            time = time / duration - 1;
            return time * time * time * time * time + 1;
        case Ease::InOutQuint:
            if ((time /= duration * 0.5f) < 1) return 0.5f * time * time * time * time * time;
            time -= 2;
            return 0.5f * (time * time * time * time * time + 2);
        case Ease::InExpo:
            // The power alone would start at 2^-10, about 0.001, instead of 0.
            return time == 0 ? 0 : std::pow(2.0f, 10 * (time / duration - 1));
        case Ease::OutExpo:
            // Likewise, the power would stop about 0.001 short of 1.
            if (time == duration) return 1;
            return -std::pow(2.0f, -10 * time / duration) + 1;
        case Ease::InOutExpo:
            if (time == 0) return 0;
            if (time == duration) return 1;
            if ((time /= duration * 0.5f) < 1) return 0.5f * std::pow(2.0f, 10 * (time - 1));
            time -= 1;
            return 0.5f * (-std::pow(2.0f, -10 * time) + 2);
        case Ease::InCirc:
            time /= duration;
            return -(std::sqrt(1 - time * time) - 1);
        case Ease::OutCirc:
            time = time / duration - 1;
            return std::sqrt(1 - time * time);
        case Ease::InOutCirc:
            if ((time /= duration * 0.5f) < 1) return -0.5f * (std::sqrt(1 - time * time) - 1);
            time -= 2;
            return 0.5f * (std::sqrt(1 - time * time) + 1);
        case Ease::InElastic: {
            // Both ends are returned exactly, before the wave is evaluated. From the next line on,
            // time is a fraction.
            if (time == 0) return 0;
            if ((time /= duration) == 1) return 1;
            if (period == 0) period = duration * 0.3f;
            // Must come before s is used, since it may raise s to 1 through the reference.
            const float shift = ElasticShift(s, period);
            time -= 1;
            // The fraction is multiplied by the duration again because shift and period are in
            // time units.
            return -(s * std::pow(2.0f, 10 * time) * std::sin((time * duration - shift) * kTwoPi / period));
        }
        case Ease::OutElastic: {
            if (time == 0) return 0;
            if ((time /= duration) == 1) return 1;
            if (period == 0) period = duration * 0.3f;
            const float shift = ElasticShift(s, period);
            return s * std::pow(2.0f, -10 * time) * std::sin((time * duration - shift) * kTwoPi / period) + 1;
        }
        case Ease::InOutElastic: {
            if (time == 0) return 0;
            if ((time /= duration * 0.5f) == 2) return 1;
            if (period == 0) period = duration * (0.3f * 1.5f);
            const float shift = ElasticShift(s, period);
            time -= 1;
            // After the shift by 1 the midpoint is 0: the wave grows towards it and decays after
            // it.
            if (time < 0) {
                return -0.5f * (s * std::pow(2.0f, 10 * time) * std::sin((time * duration - shift) * kTwoPi / period));
            }
            return s * std::pow(2.0f, -10 * time) * std::sin((time * duration - shift) * kTwoPi / period) * 0.5f + 1;
        }
        case Ease::InBack:
            time /= duration;
            // Dips below 0 before rising: at half time with s = 1.70158 the result is about
            // -0.088.
            return time * time * ((s + 1) * time - s);
        case Ease::OutBack:
            time = time / duration - 1;
            return time * time * ((s + 1) * time + s) + 1;
        case Ease::InOutBack:
            // Each half is squeezed into half the time and height, so the overshoot is enlarged to
            // stay noticeable.
            s *= 1.525f;
            if ((time /= duration * 0.5f) < 1) return 0.5f * (time * time * ((s + 1) * time - s));
            time -= 2;
            return 0.5f * (time * time * ((s + 1) * time + s) + 2);
        case Ease::InBounce:
            return BounceIn(time, duration);
        case Ease::OutBounce:
            return BounceOut(time, duration);
        case Ease::InOutBounce:
            return BounceInOut(time, duration);
    }
    // A value outside the enumerators gets the OutQuad curve.
    time /= duration;
    return -time * (time - 2);
}

std::string_view ToString(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    // A negative value turns into a huge index and so also ends up as "Unset".
    return i < kNames.size() ? kNames[i] : std::string_view("Unset");
}

// Case-sensitive. "Unset" is a valid name here and gives Ease::Unset, not nullopt.
std::optional<Ease> ParseEase(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace platform::tween
