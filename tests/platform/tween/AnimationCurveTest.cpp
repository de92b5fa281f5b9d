#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/AnimationCurve.h"

using platform::engine::AnimationCurve;
using platform::engine::Keyframe;

namespace {

// Keys (0, 0) out 0; (1, 1) in/out 2; (3, 0) in 0. Values worked out by hand from the Hermite basis,
// with tangents scaled by the segment length (1, then 2).
TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutside) {
    const AnimationCurve curve({Keyframe{3, 0, 0, 0}, Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 2, 2}});
    struct Case {
        float time;
        float expected;
    };
    const Case cases[] = {
        {-1.0f, 0.0f},     // before the first key
        {0.0f, 0.0f},      // on a key
        {0.5f, 0.25f},     // 0.5·1 + (-0.125)·1·2
        {1.0f, 1.0f},      // on a key
        {1.5f, 1.40625f},  // 0.84375·1 + 0.140625·2·2
        {2.0f, 1.0f},      // 0.5·1 + 0.125·2·2
        {3.0f, 0.0f},      // last key
        {10.0f, 0.0f},     // after the last key
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6) << "t=" << c.time;
}

TEST(AnimationCurveTest, FactoriesMakeLinesSmoothStepsAndConstants) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-6);
    EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-6);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.25f), 3 * 0.0625 - 2 * 0.015625, 1e-6);  // smoothstep
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6);

    const AnimationCurve flat = AnimationCurve::Constant(0, 1, 5);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.3f), 5.0f);
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 9).Length(), 1);
}

TEST(AnimationCurveTest, DegenerateCurves) {
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe{2, 7, 1, 1}}).Evaluate(-3.0f), 7.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe{2, 7, 1, 1}}).Evaluate(30.0f), 7.0f);
    // An infinite tangent holds the segment's first value.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({Keyframe{0, 1, 0, inf}, Keyframe{1, 5, 0, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, AddKeyKeepsOrderRefusesDuplicatesAndStaysSmooth) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
    EXPECT_EQ(curve.AddKey(Keyframe{2, 9, 0, 0}), -1);
    EXPECT_EQ(curve.AddKey(1.0f, 1.0f), 1);
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_FLOAT_EQ(curve[1].time, 1.0f);
    // The new key takes its neighbours' slope, so the line stays a line.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(curve.Evaluate(1.5f), 1.5f, 1e-6);
    curve.RemoveKey(0);
    EXPECT_FLOAT_EQ(curve.Keys().front().time, 1.0f);
}

}  // namespace
