/*
 * Applies the transform and colour shortcuts to objects in a test world and compares positions,
 * directions and colours partway through and at the end. The halfway samples carry most of the
 * weight, because different rotation modes and path types can share an end point and differ only
 * on the way there. Linear easing is set throughout, so the fraction of time passed is also the
 * fraction of the change.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using namespace platform::tween;
using testing_support::TestWorld;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ShortcutsTest : public ::testing::Test {
protected:
    Transform& Make(const char* name, Transform* parent = nullptr) { return world.Create(name, parent).GetTransform(); }
    TestWorld world;
};

// Both movers start at the parent's position, x = 10. Halfway to world x = 20 is 15, which is 5 in
// local terms; the local mover rises by 2 and keeps the parent's offset in world space.
TEST_F(ShortcutsTest, MovesInWorldAndLocalSpaceAndSingleAxes) {
    Transform& parent = Make("parent");
    parent.SetPosition({10, 0, 0});
    Transform& worldMover = Make("worldMover", &parent);
    Transform& localMover = Make("localMover", &parent);
    Transform& other = Make("other");
    other.SetPosition({1, 2, 3});

    TweenMove(worldMover, {20, 0, 0}, 1.0f).SetEase(Ease::Linear);
    TweenLocalMove(localMover, {0, 4, 0}, 1.0f).SetEase(Ease::Linear);
    TweenMoveY(other, 6.0f, 1.0f).SetEase(Ease::Linear);
    TweenScale(other, 3.0f, 1.0f).SetEase(Ease::Linear);
    world.Step(0.5f);
    ExpectNear(worldMover.Position(), {15, 0, 0});
    ExpectNear(worldMover.LocalPosition(), {5, 0, 0});
    ExpectNear(localMover.LocalPosition(), {0, 2, 0});
    ExpectNear(localMover.Position(), {10, 2, 0});
    ExpectNear(other.Position(), {1, 4, 3});
    // If the tween wrote the whole position, the next step would put x and z back to 1 and 3.
    other.SetPosition({5, other.Position().y, 5});  // a single-axis move leaves the other axes to others
    world.Step(0.5f);
    ExpectNear(other.Position(), {5, 6, 5});
    ExpectNear(other.LocalScale(), {3, 3, 3});
    ExpectNear(worldMover.Position(), {20, 0, 0});
}

TEST_F(ShortcutsTest, AddingAFullTurnAboutWorldUpPassesHalfwayAndEndsWhereItStarted) {
    Transform& t = Make("spinner");
    // The tilt separates the object's own up from world up; on an upright object the two axes
    // would coincide and the test couldn't tell them apart.
    t.SetRotation(Math::Euler(30, 0, 0));
    const Quaternion start = t.Rotation();
    TweenRotate(t, {0, 360, 0}, 1.0f, RotateMode::WorldAxisAdd).SetEase(Ease::Linear);
    // Start and end orientation are the same, so a tween that merely blended between them would
    // stand still. Half a turn at this point shows that the angle itself is animated.
    world.Step(0.5f);
    EXPECT_NEAR(Math::Angle(t.Rotation(), start), 180.0f, 0.05f);
    ExpectNear(t.Rotation() * Vector3{0, 1, 0}, Math::AngleAxis(180, {0, 1, 0}) * (start * Vector3{0, 1, 0}));
    world.Step(0.5f);
    EXPECT_LT(Math::Angle(t.Rotation(), start), 0.05f);
}

// The Euler angles are in degrees; halfwayForward is where the object's +Z should point after half
// the duration.
struct RotateCase {
    const char* name;
    RotateMode mode;
    Vector3 euler;
    Vector3 halfwayForward;
};
void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << c.name;
}

class RotateModeTest : public ::testing::TestWithParam<RotateCase> {
protected:
    TestWorld world;
};

TEST_P(RotateModeTest, HalfwayHeading) {
    // Starting yaw 0: forward is +Z, up is +Y.
    const RotateCase& c = GetParam();
    Transform& t = world.Create("t").GetTransform();
    TweenRotate(t, c.euler, 1.0f, c.mode).SetEase(Ease::Linear);
    world.Step(0.5f);
    // For WorldAxisAdd, half of 180 is a quarter turn about up, which carries +Z to +X. Fast with
    // 360 ends at the same orientation it starts from, so nothing moves.
    ExpectNear(t.Forward(), c.halfwayForward, 1e-3f);
}

// Fast takes the short way (270 is -90, so halfway is -45); FastBeyond360 the long way (+135).
INSTANTIATE_TEST_SUITE_P(
    Modes, RotateModeTest,
    ::testing::Values(
        RotateCase{"Fast", RotateMode::Fast, {0, 270, 0}, Math::AngleAxis(-45, {0, 1, 0}) * Vector3{0, 0, 1}},
        RotateCase{"FastBeyond360",
                   RotateMode::FastBeyond360,
                   {0, 270, 0},
                   Math::AngleAxis(135, {0, 1, 0}) * Vector3{0, 0, 1}},
        RotateCase{"FastFullTurnIsNoTurn", RotateMode::Fast, {0, 360, 0}, {0, 0, 1}},
        RotateCase{"WorldAxisAdd", RotateMode::WorldAxisAdd, {0, 180, 0}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShortcutsTest, LocalAxisAddTurnsAboutTheObjectsOwnAxes) {
    // Pitched 90° so its own up is world forward: a local turn about Y now rolls about world Z.
    Transform& local = Make("local");
    Transform& world_ = Make("world");
    local.SetRotation(Math::Euler(90, 0, 0));
    world_.SetRotation(Math::Euler(90, 0, 0));
    TweenLocalRotate(local, {0, 90, 0}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    TweenRotate(world_, {0, 90, 0}, 1.0f, RotateMode::WorldAxisAdd).SetEase(Ease::Linear);
    world.Step(1.0f);
    // A turn about an axis leaves that axis where it is.
    ExpectNear(local.Up(), Math::Euler(90, 0, 0) * Vector3{0, 1, 0}, 1e-3f);  // own up unchanged
    // The world turn carries the pitched up vector from +Z to +X.
    ExpectNear(world_.Up(), Math::AngleAxis(90, {0, 1, 0}) * (Math::Euler(90, 0, 0) * Vector3{0, 1, 0}), 1e-3f);
    // The forwards part as well: both start at -Y, the local turn takes one to +X, and the world
    // turn leaves the other alone, a distance of about 1.41.
    EXPECT_GT(glm::length(local.Forward() - world_.Forward()), 0.5f);
}

TEST_F(ShortcutsTest, QuaternionRotationTakesTheShortestWay) {
    Transform& t = Make("t");
    // 270 about up is the same orientation as -90, so the halfway heading is -45.
    TweenRotateQuaternion(t, Math::Euler(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    world.Step(0.5f);
    ExpectNear(t.Forward(), Math::AngleAxis(-45, {0, 1, 0}) * Vector3{0, 0, 1}, 1e-3f);
    world.Step(0.5f);
    EXPECT_LT(Math::Angle(t.Rotation(), Math::Euler(0, 270, 0)), 0.05f);
}

TEST_F(ShortcutsTest, LinearPathRunsThroughItsWaypointsAtConstantSpeedAndLooksAlong) {
    // From the origin: 3 along X, 4 along Y, 5 along Z: 12 units in 12 s is 1 unit per second.
    Transform& t = Make("flyer");
    // The legs have different lengths on purpose. At 5 s constant speed gives y = 2, while equal
    // time for each leg would give y = 1.
    TweenHandle path = TweenPathMove(t, {{3, 0, 0}, {3, 4, 0}, {3, 4, 5}}, 12.0f, PathType::Linear, PathMode::Full3D)
                           .SetEase(Ease::Linear)
                           .SetLookAt(0.01f);
    struct Sample {
        float time;
        Vector3 position;
        Vector3 forward;
    };
    // At 3 s the object is exactly on a corner and already faces along the next leg, because it
    // looks slightly ahead. At 12 s nothing lies ahead, and it keeps the last leg's direction.
    const Sample samples[] = {
        {1.5f, {1.5f, 0, 0}, {1, 0, 0}}, {3.0f, {3, 0, 0}, {0, 1, 0}},  {5.0f, {3, 2, 0}, {0, 1, 0}},
        {9.5f, {3, 4, 2.5f}, {0, 0, 1}}, {12.0f, {3, 4, 5}, {0, 0, 1}},
    };
    float now = 0;
    for (const Sample& s : samples) {
        // Sample times are absolute and must rise, since the world is stepped by the difference.
        world.Step(s.time - now);
        now = s.time;
        ExpectNear(t.Position(), s.position, 1e-3f);
        ExpectNear(t.Forward(), s.forward, 2e-2f);
    }
    EXPECT_FALSE(path.IsActive());
}

TEST_F(ShortcutsTest, PathsAreRelativeLocalOrCurved) {
    Transform& parent = Make("parent");
    parent.SetPosition({0, 10, 0});
    Transform& local = Make("local", &parent);
    local.SetLocalPosition({1, 0, 0});
    // Relative waypoints are offsets from the starting point, not from one another: (1, 0, 0) +
    // (1, 0, 2) ends at local (2, 0, 2), and the parent lifts that to y = 10 in world space.
    TweenLocalPathMove(local, {{1, 0, 0}, {1, 0, 2}}, 1.0f).SetRelative().SetEase(Ease::Linear);

    Transform& curved = Make("curved");
    TweenPathMove(curved, {{2, 2, 0}, {4, 0, 0}}, 1.0f, PathType::CatmullRom, PathMode::Ignore, 20)
        .SetEase(Ease::Linear);
    // Keeping the smallest distance avoids assuming when the curve passes the waypoint. A step
    // covers roughly 0.06 units, so a curve through the point has a sample within about 0.03 of
    // it.
    float closest = 1e9f;
    for (int i = 0; i < 100; ++i) {
        world.Step(0.01f);
        closest = std::min(closest, glm::length(curved.Position() - Vector3{2, 2, 0}));
    }
    ExpectNear(local.LocalPosition(), {2, 0, 2});
    ExpectNear(local.Position(), {2, 10, 2});
    EXPECT_LT(closest, 0.05f);  // it goes through the middle waypoint
    ExpectNear(curved.Position(), {4, 0, 0});
    EXPECT_LT(Math::Angle(curved.Rotation(), Math::Identity()), 1e-3f);  // Ignore mode keeps the rotation
}

// Has no engine base class: a Color() and SetColor() pair is enough for the colour tweens.
struct Swatch {
    // The type is written in full because the member function Color hides its short name inside
    // the struct.
    platform::engine::Color m_color{1, 1, 1, 1};
    platform::engine::Color Color() const { return m_color; }
    void SetColor(platform::engine::Color c) { m_color = c; }
};

TEST_F(ShortcutsTest, ColourAndFadeTweensTargetTheColouredObject) {
    Swatch swatch;
    TweenColor(swatch, Color{0, 0, 1, 1}, 1.0f).SetEase(Ease::Linear);
    world.Step(0.5f);
    // From white to blue, red falls to half while blue is 1 at both ends.
    EXPECT_NEAR(swatch.m_color.r, 0.5f, 1e-5);
    EXPECT_NEAR(swatch.m_color.b, 1.0f, 1e-5);
    EXPECT_TRUE(Tweens::IsTweening(&swatch));
    // Finishes the colour tween, so the fade runs alone and is the only tween left for Kill to
    // count.
    world.Step(0.5f);

    TweenFade(swatch, 0.0f, 1.0f).SetEase(Ease::Linear);
    // A quarter of the way from alpha 1 to 0; the colour channels keep what the first tween left.
    world.Step(0.25f);
    EXPECT_NEAR(swatch.m_color.a, 0.75f, 1e-5);
    EXPECT_FLOAT_EQ(swatch.m_color.b, 1.0f);
    EXPECT_EQ(Tweens::Kill(&swatch), 1);
}

}  // namespace
