/*
 * Checks collider geometry against results worked out by hand: overlaps between pairs of shapes,
 * ray entry points, bounds, and placement under nested transforms. Table rows describe shapes as
 * plain data, and Build turns each into a game object with one collider in the row's own
 * TestWorld; the parameterized tests then compare world shapes or cast a ray. Many rows sit just
 * inside or just outside contact, so a wrong half extent, axis or scale flips the answer. The
 * bounds and placement tests build their small hierarchies directly.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/Physics.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// Picks the collider that Build adds, and with it which parts of Shape::dims are read.
enum class Kind { Sphere, Box, Capsule };

// One collider on its own object: dims are the sphere/capsule radius in x (capsule height in y), or the box size.
struct Shape {
    Kind kind;
    // World position, whatever parentScale is.
    Vector3 position;
    Vector3 euler{0, 0, 0};
    // Rows that leave this out get a box of size 1, so half extents of 0.5, as in
    // BoxOnCapsuleBody.
    Vector3 dims{1, 1, 1};
    CapsuleCollider::Axis axis = CapsuleCollider::Axis::Y;
    // At exactly 1 the shape gets no parent at all; any other value puts it under a uniformly
    // scaled one.
    float parentScale = 1;
};

// Creates the objects inside the given world and hands back a reference to the collider, which is
// of use only while that world lives. It can be called repeatedly on one world, as the overlap
// test does for its two shapes.
Collider& Build(TestWorld& world, const Shape& s) {
    Transform* parent = nullptr;
    if (s.parentScale != 1) {
        parent = &world.Create("scaled").GetTransform();
        parent->SetLocalScale(Vector3(s.parentScale));
    }
    GameObject& go = world.Create("shape", parent);
    // Set in world space after parenting, so the parent's scale changes the shape's size but not
    // where it sits.
    go.GetTransform().SetPosition(s.position);
    go.GetTransform().SetEulerAngles(s.euler);
    switch (s.kind) {
        case Kind::Sphere: {
            auto& c = go.AddComponent<SphereCollider>();
            c.SetRadius(s.dims.x);
            return c;
        }
        case Kind::Box: {
            auto& c = go.AddComponent<BoxCollider>();
            c.SetSize(s.dims);
            return c;
        }
        case Kind::Capsule: {
            auto& c = go.AddComponent<CapsuleCollider>();
            c.SetRadius(s.dims.x);
            c.SetHeight(s.dims.y);
            c.SetDirection(s.axis);
            return c;
        }
    }
    // Reached only by a Kind value outside the enumerators; without it the function could end with
    // no reference to return.
    throw std::logic_error("unknown shape");
}

struct OverlapCase {
    // Becomes part of the test's name, so it must be unique in the table and made of characters
    // that GoogleTest accepts there, without spaces.
    const char* name;
    Shape a;
    Shape b;
    bool overlap;
};

// Names the case in test listings (the default would dump its bytes).
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

// Each row runs on a new fixture, so shapes from one row cannot meet those of another.
class OverlapTest : public ::testing::TestWithParam<OverlapCase> {
protected:
    TestWorld world;
};

// Overlap has to be symmetric, also for mixed pairs such as box and sphere, so each row asks both
// ways round and expects one answer.
TEST_P(OverlapTest, MatchesTheExactShapesBothWaysRound) {
    const OverlapCase& c = GetParam();
    const WorldShape a = Build(world, c.a).ComputeWorldShape();
    const WorldShape b = Build(world, c.b).ComputeWorldShape();
    EXPECT_EQ(a.Overlaps(b), c.overlap);
    EXPECT_EQ(b.Overlaps(a), c.overlap);
}

// The two directions below are computed from this at start-up in order of definition, so it has to
// stay above them.
const Vector3 kY45{0, 45, 0};
// Unit directions of a box turned 45° about y: its long (local x) axis and its local z axis.
const Vector3 kLong = Math::Euler(kY45) * Vector3{1, 0, 0};
const Vector3 kSide = Math::Euler(kY45) * Vector3{0, 0, 1};
// Half extents are 2 along kLong and 0.5 along kSide. A sphere of radius 0.3 at kSide * 1.0 is
// therefore 0.5 from the surface and misses; bars 1.2 apart along kSide leave a gap of 0.2, and at
// 0.9 they overlap by 0.1.
const Vector3 kBar{4, 1, 1};
// The scaled sphere rows pass X only to get past the axis to parentScale; Build does not read the
// axis for a sphere.
const auto X = CapsuleCollider::Axis::X;
const auto Z = CapsuleCollider::Axis::Z;

// Exact touching counts as overlap: two radii of 0.5 at distance 1. A cube of size 2 turned 45°
// reaches √2 ≈ 1.414 along x, so from 2.3 its edge gets to 0.886, inside the other cube's face at
// 1, but from 2.5 only to 1.086. Capsule height includes the caps: height 4 and radius 0.5 put the
// cap centres at ±1.5. The box corner at (1.7, 0.4) is 0.447 from one and hits, the corner at
// (1.9, 0.5) is 0.64 away and misses.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapTest,
    ::testing::Values(
        OverlapCase{"SpheresTouching",
                    {Kind::Sphere, {0, 0, 0}, {}, {0.5f, 0, 0}},
                    {Kind::Sphere, {1, 0, 0}, {}, {0.5f, 0, 0}},
                    true},
        OverlapCase{"SpheresApart",
                    {Kind::Sphere, {0, 0, 0}, {}, {0.5f, 0, 0}},
                    {Kind::Sphere, {1.01f, 0, 0}, {}, {0.5f, 0, 0}},
                    false},
        // Inside the rotated bar's world box and within reach of the unrotated bar, yet clear of the real one.
        OverlapCase{"SphereBesideTurnedBar",
                    {Kind::Box, {0, 0, 0}, kY45, kBar},
                    {Kind::Sphere, kSide * 1.0f, {}, {0.3f, 0, 0}},
                    false},
        OverlapCase{"SphereAlongTurnedBar",
                    {Kind::Box, {0, 0, 0}, kY45, kBar},
                    {Kind::Sphere, kLong * 1.9f, {}, {0.3f, 0, 0}},
                    true},
        OverlapCase{"SphereOffTurnedBarCorner",
                    {Kind::Box, {0, 0, 0}, kY45, kBar},
                    {Kind::Sphere, kLong * 2.0f + kSide * 0.5f + (kLong + kSide) * 0.25f, {}, {0.3f, 0, 0}},
                    false},
        OverlapCase{"ParallelTurnedBarsWithAGap",
                    {Kind::Box, {0, 0, 0}, kY45, kBar},
                    {Kind::Box, kSide * 1.2f, kY45, kBar},
                    false},
        OverlapCase{"ParallelTurnedBarsTouching",
                    {Kind::Box, {0, 0, 0}, kY45, kBar},
                    {Kind::Box, kSide * 0.9f, kY45, kBar},
                    true},
        OverlapCase{"CubeCornerIntoCube",
                    {Kind::Box, {0, 0, 0}, {}, {2, 2, 2}},
                    {Kind::Box, {2.3f, 0, 0}, kY45, {2, 2, 2}},
                    true},
        OverlapCase{"CubeCornerShortOfCube",
                    {Kind::Box, {0, 0, 0}, {}, {2, 2, 2}},
                    {Kind::Box, {2.5f, 0, 0}, kY45, {2, 2, 2}},
                    false},
        OverlapCase{"SphereOnCapsuleCap",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 2, 0}},
                    {Kind::Sphere, {0, 1.4f, 0}, {}, {0.5f, 0, 0}},
                    true},
        OverlapCase{"SphereAboveCapsuleCap",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 2, 0}},
                    {Kind::Sphere, {0, 1.6f, 0}, {}, {0.5f, 0, 0}},
                    false},
        OverlapCase{"SphereBesideCapsuleBody",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 2, 0}},
                    {Kind::Sphere, {1.1f, 0.4f, 0}, {}, {0.5f, 0, 0}},
                    false},
        OverlapCase{
            "BoxOnCapsuleBody", {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 4, 0}, X}, {Kind::Box, {0, 0.9f, 0}}, true},
        OverlapCase{
            "BoxAboveCapsuleBody", {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 4, 0}, X}, {Kind::Box, {0, 1.2f, 0}}, false},
        OverlapCase{"BoxCornerOnCapsuleCap",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 4, 0}, X},
                    {Kind::Box, {2.2f, 0.9f, 0}},
                    true},
        OverlapCase{"BoxCornerOffCapsuleCap",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 4, 0}, X},
                    {Kind::Box, {2.4f, 1.0f, 0}},
                    false},
        OverlapCase{"ParallelCapsulesTouching",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 4, 0}, X},
                    {Kind::Capsule, {1, 0.9f, 0}, {}, {0.5f, 4, 0}, X},
                    true},
        OverlapCase{"ParallelCapsulesApart",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 4, 0}, X},
                    {Kind::Capsule, {1, 1.1f, 0}, {}, {0.5f, 4, 0}, X},
                    false},
        OverlapCase{"CrossedCapsules",
                    {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 4, 0}, X},
                    {Kind::Capsule, {1, 0.95f, 0}, {}, {0.5f, 4, 0}, Z},
                    true},
        // Lying along x it reaches the sphere; standing upright it would not.
        OverlapCase{"CapsuleTurnedOntoSphere",
                    {Kind::Capsule, {0, 0, 0}, {0, 0, 90}, {0.5f, 4, 0}},
                    {Kind::Sphere, {1.2f, 0.9f, 0}, {}, {0.5f, 0, 0}},
                    true},
        // A radius of 0.5 under a parent scaled by 3 reaches 1.5.
        OverlapCase{"ScaledSphereReaches",
                    {Kind::Sphere, {0, 0, 0}, {}, {0.5f, 0, 0}, X, 3},
                    {Kind::Sphere, {1.9f, 0, 0}, {}, {0.5f, 0, 0}},
                    true},
        OverlapCase{"ScaledSphereFallsShort",
                    {Kind::Sphere, {0, 0, 0}, {}, {0.5f, 0, 0}, X, 3},
                    {Kind::Sphere, {2.1f, 0, 0}, {}, {0.5f, 0, 0}},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent's scale of 2 applies to position, centre and size alike: the centre is 2 * ((1, 0, 0)
// + (0, 1, 0)) = (2, 2, 0), and the extents are half of 2 * (1, 2, 3).
TEST(ColliderBounds, FollowTheTransform) {
    TestWorld world;
    GameObject& parent = world.Create("parent");
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& go = world.Create("box", &parent.GetTransform());
    go.GetTransform().SetLocalPosition({1, 0, 0});
    auto& box = go.AddComponent<BoxCollider>();
    box.SetCenter({0, 1, 0});
    box.SetSize({1, 2, 3});
    const Bounds b = box.Bounds();
    EXPECT_EQ(b.Center(), Vector3(2, 2, 0));
    EXPECT_EQ(b.Extents(), Vector3(1, 2, 3));

    // A quarter turn about y swaps the x and z extents, 1 and 3. The rotation brings rounding with
    // it, hence the tolerance.
    go.GetTransform().SetLocalEulerAngles({0, 90, 0});
    const Bounds turned = box.Bounds();
    EXPECT_NEAR(turned.Extents().x, 3, 1e-5f);
    EXPECT_NEAR(turned.Extents().z, 1, 1e-5f);

    // No size is set, so this also pins the defaults: radius 0.5 and height 2, which along z give
    // a half length of 1.
    auto& capsule = world.Create("capsule").AddComponent<CapsuleCollider>();
    capsule.SetDirection(CapsuleCollider::Axis::Z);
    EXPECT_EQ(capsule.Bounds().Extents(), Vector3(0.5f, 0.5f, 1.0f));
}

struct RayCase {
    const char* name;
    Shape shape;
    Vector3 origin;
    // Need not be of unit length: SphereFront passes (0, 0, 2) and still expects a distance in
    // world units, 4.5.
    Vector3 direction;
    bool hit;
    // This and the normal are not looked at when hit is false.
    float distance;
    Vector3 normal;
};

// Names the case in test listings (the default would dump its bytes).
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class ColliderRaycastTest : public ::testing::TestWithParam<RayCase> {
protected:
    TestWorld world;
};

// An assertion on the hit flag comes first, because the details in the RaycastHit are compared
// only when a hit was both expected and found.
TEST_P(ColliderRaycastTest, FindsTheEntryPointAndNormal) {
    const RayCase& c = GetParam();
    const Collider& collider = Build(world, c.shape);
    RaycastHit hit;
    ASSERT_EQ(collider.Raycast(c.origin, c.direction, 100.0f, &hit), c.hit);
    if (!c.hit) return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f)
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    // The point must agree with the distance along the normalized ray, so a distance measured in
    // multiples of the direction would fail here.
    EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0, 1e-4f);
    EXPECT_EQ(hit.collider, &collider);
}

// A ray starting inside a shape reports no hit. At x = -0.5 the surface of the turned box is at y
// = √2 - 0.5 ≈ 0.914, so a ray from 10 travels about 9.086. The capsules' cap centres are at y =
// ±1: a ray 0.3 off the axis meets the cap √(0.25 - 0.09) = 0.4 above its centre, at y = 1.4,
// which gives distance 3.6 and normal (0.3, 0.4) / 0.5 = (0.6, 0.8).
INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderRaycastTest,
    ::testing::Values(
        RayCase{
            "SphereFront", {Kind::Sphere, {0, 0, 5}, {}, {0.5f, 0, 0}}, {0, 0, 0}, {0, 0, 2}, true, 4.5f, {0, 0, -1}},
        RayCase{"SphereMissed", {Kind::Sphere, {0, 0.6f, 5}, {}, {0.5f, 0, 0}}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"SphereBehind", {Kind::Sphere, {0, 0, -5}, {}, {0.5f, 0, 0}}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        RayCase{"StartInsideSphere", {Kind::Sphere, {0, 0, 0}, {}, {0.5f, 0, 0}}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        // Down onto a box turned 45° about z: it enters through the upper-left face.
        RayCase{"TurnedBoxFace",
                {Kind::Box, {0, 0, 0}, {0, 0, 45}, {2, 2, 2}},
                {-0.5f, 10, 0},
                {0, -1, 0},
                true,
                10 - (std::sqrt(2.0f) - 0.5f),
                glm::normalize(Vector3(-1, 1, 0))},
        RayCase{"BoxMissedBeside", {Kind::Box, {0, 0, 0}, {}, {2, 2, 2}}, {1.5f, 10, 0}, {0, -1, 0}, false, 0, {}},
        RayCase{"StartInsideBox", {Kind::Box, {0, 0, 0}}, {0, 0, 0}, {1, 0, 0}, false, 0, {}},
        RayCase{"CapsuleSide",
                {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 3, 0}},
                {-5, 0.9f, 0},
                {1, 0, 0},
                true,
                4.5f,
                {-1, 0, 0}},
        RayCase{"CapsuleCapFromAbove",
                {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 3, 0}},
                {0, 5, 0},
                {0, -1, 0},
                true,
                3.5f,
                {0, 1, 0}},
        RayCase{"CapsuleAlongItsAxisOffCentre",
                {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 3, 0}},
                {0.3f, 5, 0},
                {0, -1, 0},
                true,
                5 - (1 + 0.4f),
                {0.6f, 0.8f, 0}},
        RayCase{
            "CapsulePassedOver", {Kind::Capsule, {0, 0, 0}, {}, {0.5f, 3, 0}}, {-5, 1.6f, 0}, {1, 0, 0}, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Placing must give the Transform's own numbers, equal to the last bit, skew of non-uniform scales included.
TEST(WorldPlacementTest, GivesTheTransformsNumbers) {
    TestWorld world;
    GameObject& root = world.Create("root");
    root.GetTransform().SetLocalPosition({1, 2, 3});
    root.GetTransform().SetLocalEulerAngles({10, 20, 30});
    root.GetTransform().SetLocalScale({1, 2, 3});
    GameObject& middle = world.Create("middle", &root.GetTransform());
    middle.GetTransform().SetLocalPosition({-2, 0.5f, 4});
    middle.GetTransform().SetLocalEulerAngles({-40, 5, 70});
    // Rotations under unequal scales, one of them negative, give the skew and mirroring where a
    // shortcut through separate position, rotation and scale would differ from the Transform.
    middle.GetTransform().SetLocalScale({0.5f, 1.5f, -2});
    std::vector<GameObject*> objects{&root, &middle};
    // Three siblings under one parent; for i = 0 the x offset and the x angle are zero.
    for (int i = 0; i < 3; ++i) {
        GameObject& leaf = world.Create("leaf", &middle.GetTransform());
        leaf.GetTransform().SetLocalPosition({0.25f * i, -1, 2});
        leaf.GetTransform().SetLocalEulerAngles({15.0f * i, 80, -5});
        leaf.GetTransform().SetLocalScale({1.5f, 0.75f, 1});
        objects.push_back(&leaf);
    }

    const Vector3 offset{0.3f, -1, 2};
    for (GameObject* object : objects) {
        SCOPED_TRACE(object->Name());
        const Transform& t = object->GetTransform();
        // Declared inside the loop so that each object starts from an empty placement, with
        // nothing left over from the one before.
        WorldPlacement shared;
        ASSERT_TRUE(WorldPlacement::OfLive(*object, shared));
        for (const WorldPlacement& p : {WorldPlacement::Of(t), shared}) {
            // Compared exactly, not within a tolerance: the placement must repeat the Transform's
            // arithmetic, not merely come close.
            EXPECT_EQ(p.Position(), t.Position());
            EXPECT_EQ(p.Rotation(), t.Rotation());
            EXPECT_EQ(p.LossyScale(), t.LossyScale());
            EXPECT_EQ(p.TransformPoint(offset), t.TransformPoint(offset));
        }
    }

    // Only the root is destroyed, yet the last leaf, two levels down, must count as no longer
    // live. The objects can still be read here because the frame has not ended.
    Object::Destroy(root);
    WorldPlacement gone;
    EXPECT_FALSE(WorldPlacement::OfLive(*objects.back(), gone));
    EXPECT_EQ(WorldPlacement::Of(objects.back()->GetTransform()).Position(), objects.back()->GetTransform().Position())
        << "a plain placement ignores destruction";
}

}  // namespace
