/*
 * Compares the library's eases, computed in float from time and duration, with reference curves
 * computed in double from progress alone. One table pairs each ease with its reference and drives
 * both parameterised tests as well as the name round trip. The remaining tests pin down what the
 * table can't show: the stored numbers, the unset value, and custom overshoot and period.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/tween/Ease.h"

using platform::tween::Ease;
using platform::tween::EaseValue;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The reference curves, written in their textbook form over t in 0..1 (independent of the library's
// time/duration form), with the library's overshoot 1.70158 and elastic amplitude 1.70158.
constexpr double kC1 = 1.70158;
// InOutBack squeezes each swing into half the time and uses this larger overshoot, about 2.595.
constexpr double kC2 = kC1 * 1.525;

// Four parabolas with the same curvature, meeting at height 1 where t is 1/2.75, 2/2.75 and
// 2.5/2.75. The constants added are the lowest points of the rebounds. For t = 0.5 the second arc
// applies: 7.5625 · (0.5 - 0.54545)² + 0.75 = 0.765625.
double BounceOut(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

// The shift s makes the sine equal -1/a at the wave's loud end, so the amplitude cancels there:
// out gives a · (-1/a) + 1 = 0 at t = 0, and in gives exactly 1 at t = 1. This needs an amplitude
// of at least 1, or asin has no result.
double Elastic(double t, double period, bool out) {
    const double a = kC1;
    const double s = period / (2 * kPi) * std::asin(1 / a);
    if (out) return a * std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
    return -(a * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / period));
}

struct EaseCase {
    Ease ease;
    std::function<double(double)> reference;
};
// Readable names in test listings.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << ToString(c.ease);
}

const EaseCase kCases[] = {
    {Ease::Linear, [](double t) { return t; }},
    {Ease::InSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {Ease::InQuad, [](double t) { return t * t; }},
    {Ease::OutQuad, [](double t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {Ease::InCubic, [](double t) { return t * t * t; }},
    {Ease::OutCubic, [](double t) { return 1 - std::pow(1 - t, 3); }},
    {Ease::InOutCubic, [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
    {Ease::InQuart, [](double t) { return std::pow(t, 4); }},
    {Ease::OutQuart, [](double t) { return 1 - std::pow(1 - t, 4); }},
    {Ease::InOutQuart, [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
    {Ease::InQuint, [](double t) { return std::pow(t, 5); }},
    {Ease::OutQuint, [](double t) { return 1 - std::pow(1 - t, 5); }},
    {Ease::InOutQuint, [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
    {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
    {Ease::OutExpo, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {Ease::InOutExpo,
     [](double t) {
         // The ends are special cases because the exponential never reaches them: at t = 0 the
         // formula would give 2^-10 / 2, about 0.0005, well outside the 1e-5 tolerance.
         if (t == 0 || t == 1) return t;
         return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
     }},
    {Ease::InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc,
     [](double t) {
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {Ease::InElastic, [](double t) { return t == 0 || t == 1 ? t : Elastic(t, 0.3, false); }},
    {Ease::OutElastic, [](double t) { return t == 0 || t == 1 ? t : Elastic(t, 0.3, true); }},
    {Ease::InOutElastic,
     [](double t) {
         if (t == 0 || t == 1) return t;
         // Each half is the in/out wave over half the time with period 0.45 of the whole.
         const double p = 0.45, a = kC1, s = p / (2 * kPi) * std::asin(1 / a);
         // u runs from -1 to 1 with the halves joining at 0. There the sine is -1/a, so the first
         // half gives 0.5 and the second gives -0.5 + 1, also 0.5.
         const double u = 2 * t - 1;
         if (u < 0) return -0.5 * a * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p);
         return 0.5 * a * std::pow(2, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
     }},
    {Ease::InBack, [](double t) { return (kC1 + 1) * t * t * t - kC1 * t * t; }},
    {Ease::OutBack, [](double t) { return 1 + (kC1 + 1) * std::pow(t - 1, 3) + kC1 * std::pow(t - 1, 2); }},
    {Ease::InOutBack,
     [](double t) {
         // Both branches give 0.5 at the middle, whatever the overshoot: (kC2 + 1 - kC2) / 2 on
         // the left and (-(kC2 + 1) + kC2 + 2) / 2 on the right.
         return t < 0.5 ? (std::pow(2 * t, 2) * ((kC2 + 1) * 2 * t - kC2)) / 2
                        : (std::pow(2 * t - 2, 2) * ((kC2 + 1) * (t * 2 - 2) + kC2) + 2) / 2;
     }},
    {Ease::InBounce, [](double t) { return 1 - BounceOut(1 - t); }},
    {Ease::OutBounce, [](double t) { return BounceOut(t); }},
    {Ease::InOutBounce,
     [](double t) { return t < 0.5 ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2; }},
};

class EaseValueTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValueTest, MatchesTheFormulaAtQuarterPoints) {
    const EaseCase& c = GetParam();
    // Quarters are exact in binary, so the cast to float gives both sides the same input. The two
    // ends are included because several curves treat them separately.
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        EXPECT_NEAR(EaseValue(c.ease, static_cast<float>(t)), c.reference(t), 1e-5)
            << ToString(c.ease) << " at t=" << t;
    }
}

TEST_P(EaseValueTest, ScalesWithTheDuration) {
    // Eases see time and duration; only their ratio (and the duration-relative period) may matter.
    const EaseCase& c = GetParam();
    for (const float t : {0.1f, 0.6f, 0.9f}) {
        // Progress 0.6, for instance, becomes 2.4 out of 4. The explicit overshoot 1.70158 and
        // period 0 must also give the same result as leaving those arguments out.
        EXPECT_NEAR(EaseValue(c.ease, t * 4.0f, 4.0f, 1.70158f, 0.0f), EaseValue(c.ease, t), 1e-5) << ToString(c.ease);
    }
}

// The ease's name becomes part of the test name, so ToString has to give distinct names made of
// characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(AllEases, EaseValueTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(ToString(info.param.ease)); });

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
    for (const EaseCase& c : kCases) EXPECT_EQ(platform::tween::ParseEase(ToString(c.ease)), c.ease);
    EXPECT_EQ(platform::tween::ParseEase("OutSine"), Ease::OutSine);
    // Lookup is case-sensitive.
    EXPECT_FALSE(platform::tween::ParseEase("outsine").has_value());
    // Content stores eases by number: the numbering is fixed.
    EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
    EXPECT_EQ(static_cast<int>(Ease::OutQuad), 6);
    // An implicitly numbered ease slipped in anywhere before this one would shift it.
    EXPECT_EQ(static_cast<int>(Ease::InBounce), 29);
}

TEST(EaseTest, UnsetMeansTheDefaultOutQuad) {
    // Halfway tells the two likely defaults apart: OutQuad gives 0.75 where Linear would give 0.5.
    EXPECT_FLOAT_EQ(EaseValue(Ease::Unset, 0.5f), EaseValue(Ease::OutQuad, 0.5f));
}

TEST(EaseTest, CustomOvershootAndPeriod) {
    // With overshoot 3 and t - 1 = -0.5, the cubic term has factor 3 + 1 and the square term
    // factor 3: 1 - 0.5 + 0.75 = 1.25, beyond the end value.
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 1.0f, 3.0f, 0.0f), 1 + 4 * -0.125 + 3 * 0.25, 1e-6);
    // A shorter elastic period makes more swings: the values differ.
    EXPECT_GT(std::fabs(EaseValue(Ease::OutElastic, 0.35f, 1.0f, 1.70158f, 0.1f) - EaseValue(Ease::OutElastic, 0.35f)),
              0.01f);
}

}  // namespace
