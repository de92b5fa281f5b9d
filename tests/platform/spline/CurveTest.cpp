/*
 * Builds curves inside a test world and checks lengths, sampled positions and tangents, the
 * version counter and both interpolation modes against values worked out by hand. The fixture's
 * helper adds a curve to a new object in the shared world, and the tests then edit it or its
 * transform and measure again. Distances run along the curve in world units, so a sample depends
 * on the placement as well as on the points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/spline/Curve.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using platform::spline::Curve;
using platform::spline::Interpolation;
using testing_support::TestWorld;

namespace {

// The tolerance bounds the length of the difference, so errors on several axes add up instead of
// being judged one by one.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::length(actual - expected), 0, tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

class CurveTest : public ::testing::Test {
protected:
    // Each call creates a new object, so a test can hold several independent curves at once.
    Curve& Make(std::vector<Vector3> points) {
        Curve& c = world.Create("curve").AddComponent<Curve>();
        c.SetPoints(std::move(points));
        return c;
    }
    TestWorld world;
};

TEST_F(CurveTest, MeasuresAndEvaluatesInTheCurvesPlacement) {
    // The segments are 3 and 4 long, which gives the total of 7 and puts point 1 at distance 3.
    Curve& curve = Make({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}});
    EXPECT_FLOAT_EQ(curve.Length(), 7);
    EXPECT_FLOAT_EQ(curve.PointDistance(1), 3);

    // Moved, turned 90° to the right and doubled: lengths double, points follow the transform.
    Transform& t = curve.GetTransform();
    t.SetPosition({10, 1, 0});
    t.SetEulerAngles({0, 90, 0});
    t.SetLocalScale({2, 2, 2});
    EXPECT_FLOAT_EQ(curve.Length(), 14);
    // Point 1 is doubled to (0, 0, 6), turned to (6, 0, 0) and moved to (16, 1, 0). Point() below
    // still gives the untransformed value.
    ExpectNear(curve.WorldPoint(1), {16, 1, 0});
    ExpectNear(curve.Point(1), {0, 0, 3});

    struct Case {
        float distance;
        Vector3 position;
        Vector3 tangent;
    };
    // Distances are in doubled units, so the joint lies at 6 and the end at 14. Distance 10 is 4
    // past the joint, which gives z = -4.
    const Case cases[] = {
        {-1, {10, 1, 0}, {1, 0, 0}},  // clamped to the start
        {0, {10, 1, 0}, {1, 0, 0}},    {3, {13, 1, 0}, {1, 0, 0}},
        {6, {16, 1, 0}, {1, 0, 0}},  // at the joint: still the segment that arrives there
        {10, {16, 1, -4}, {0, 0, -1}}, {14, {16, 1, -8}, {0, 0, -1}},
        {99, {16, 1, -8}, {0, 0, -1}},  // clamped to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const auto sample = curve.Evaluate(c.distance);
        ExpectNear(sample.position, c.position);
        ExpectNear(sample.tangent, c.tangent);
    }
}

TEST_F(CurveTest, DegenerateCurvesGiveUsableAnswers) {
    Curve& curve = Make({});
    curve.GetTransform().SetPosition({1, 2, 3});
    EXPECT_EQ(curve.Length(), 0);
    ExpectNear(curve.Evaluate(5).position, {1, 2, 3});

    curve.AddPoint({1, 0, 0});
    // A single point has a position, (1, 2, 3) + (1, 0, 0), but no segment to take a direction
    // from, so the tangent is exactly zero.
    ExpectNear(curve.Evaluate(5).position, {2, 2, 3});
    EXPECT_EQ(curve.Evaluate(5).tangent, Vector3(0, 0, 0));

    // A repeated point makes a segment of no length, which borrows its neighbour's direction.
    curve.SetPoints({{0, 0, 0}, {0, 0, 0}, {0, 0, 2}});
    EXPECT_FLOAT_EQ(curve.Length(), 2);
    EXPECT_FLOAT_EQ(curve.PointDistance(1), 0);
    ExpectNear(curve.Evaluate(0).tangent, {0, 0, 1});

    // An index out of range gives a zero vector and an error line rather than an exception.
    EXPECT_EQ(curve.Point(7), Vector3(0, 0, 0));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "point index 7"));
}

TEST_F(CurveTest, EveryEditChangesTheVersion) {
    Curve& curve = Make({});
    uint64_t last = curve.Version();
    // Each call also moves the remembered version forward, so a check covers only the edits since
    // the previous check.
    auto changed = [&] {
        const bool result = curve.Version() != last;
        last = curve.Version();
        return result;
    };
    curve.AddPoint({0, 0, 1});
    EXPECT_TRUE(changed());
    curve.SetPoints({{0, 0, 0}, {0, 0, 1}});
    EXPECT_TRUE(changed());
    curve.SetInterpolation(Interpolation::CatmullRom);
    EXPECT_TRUE(changed());
    curve.Clear();
    EXPECT_TRUE(changed());
    EXPECT_EQ(curve.PointCount(), 0);
    EXPECT_EQ(curve.Length(), 0);
}

TEST_F(CurveTest, CatmullRomPassesThroughThePointsWithoutCorners) {
    const std::vector<Vector3> points{{0, 0, 0}, {0, 0, 4}, {4, 0, 8}, {4, 0, 12}};
    Curve& linear = Make(points);
    Curve& smooth = Make(points);
    smooth.SetInterpolation(Interpolation::CatmullRom);

    EXPECT_GT(smooth.Length(), linear.Length());
    EXPECT_LT(smooth.Length(), linear.Length() * 1.1f);
    for (int i = 0; i < smooth.PointCount(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(smooth.Evaluate(smooth.PointDistance(i)).position, smooth.WorldPoint(i));
    }
    // Just before and after the second point: the linear curve turns by 45°, the smooth one hardly at all.
    const float at = smooth.PointDistance(1);
    // The samples lie on both sides of the joint because a sample exactly on it belongs to the
    // arriving segment and would hide the turn.
    const float turnSmooth = Math::Angle(smooth.Evaluate(at - 0.01f).tangent, smooth.Evaluate(at + 0.01f).tangent);
    const float atLinear = linear.PointDistance(1);
    const float turnLinear =
        Math::Angle(linear.Evaluate(atLinear - 0.01f).tangent, linear.Evaluate(atLinear + 0.01f).tangent);
    EXPECT_NEAR(turnLinear, 45, 1e-3f);
    EXPECT_LT(turnSmooth, 1.0f);

    // On a straight line both agree.
    Curve& straight = Make({{0, 0, 0}, {0, 0, 1}, {0, 0, 3}});
    straight.SetInterpolation(Interpolation::CatmullRom);
    EXPECT_NEAR(straight.Length(), 3, 1e-4f);
    // The points are 1 and 2 apart, so this checks that distance still maps to position with
    // uneven spacing, within a wider tolerance.
    ExpectNear(straight.Evaluate(2).position, {0, 0, 2}, 0.05f);
}

}  // namespace
