/*
 * Checks rotation maths and the placement of objects in a parent tree against values worked out by
 * hand. The maths tests fix the conventions, such as angles in degrees and the order of the axes,
 * on which the transform tests then rely. Those build small trees in a test world and read
 * positions back after moving, reparenting or reordering.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Y 90: forward turns to the right; X 90: forward turns down (Y up, left-handed).
    ExpectNear(Math::Euler(0, 90, 0) * Math::Forward(), {1, 0, 0});
    ExpectNear(Math::Euler(90, 0, 0) * Math::Forward(), {0, -1, 0});
    ExpectNear(Math::Euler(0, 0, 90) * Math::Right(), {0, 1, 0});
    const Quaternion zxy = Math::Euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so this product turns about Z, then X, then Y.
    const Quaternion manual =
        Math::AngleAxis(40, {0, 1, 0}) * Math::AngleAxis(30, {1, 0, 0}) * Math::AngleAxis(50, {0, 0, 1});
    // Compared by the angle between them, since a quaternion and its negative stand for the same
    // rotation.
    EXPECT_NEAR(Math::Angle(zxy, manual), 0.0f, 1e-3f);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {350, 10, 200}, {80, 270, 5}, {0, 0, 0}, {45, 180, 90}};
    for (Vector3 c : cases) {
        const Quaternion q = Math::Euler(c);
        // Several triples can describe one rotation, so the rebuilt rotation is compared and not
        // the numbers. Only the simple triple after the loop must come back unchanged.
        EXPECT_NEAR(Math::Angle(Math::Euler(Math::EulerAngles(q)), q), 0.0f, 0.05f) << c.x << "," << c.y << "," << c.z;
    }
    ExpectNear(Math::EulerAngles(Math::Euler(10, 20, 30)), {10, 20, 30}, 1e-2f);
}

TEST(MathTest, LookRotationAndApproximately) {
    ExpectNear(Math::LookRotation({1, 0, 0}) * Math::Forward(), {1, 0, 0});
    ExpectNear(Math::LookRotation({0, 0, -1}) * Math::Up(), {0, 1, 0});
    ExpectNear(Math::LookRotation({0, 1, 0}) * Math::Forward(), {0, 1, 0});  // parallel to up
    // The sum rounds to the next float above 1, about 1.00000012, so plain equality would fail
    // here.
    EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Math::Approximately(1.0f, 1.001f));
    // A tolerance scaled by the values alone would be 0 here.
    EXPECT_TRUE(Math::Approximately(0.0f, 0.0f));
}

TEST(TransformTest, WorldPlacementComposesThroughParents) {
    TestWorld world;
    Transform& parent = world.Create("p").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Math::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& child = world.Create("c", &parent).GetTransform();
    child.SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then position: (0,0,1) doubles to (0,0,2), the quarter
    // turn makes it (2,0,0), and the parent's position gives (12,0,0).
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    child.SetPosition({10, 5, 0});
    // The world offset from the parent is (0,5,0). The turn about Y leaves it alone and dividing
    // by the scale of 2 gives 2.5.
    ExpectNear(child.LocalPosition(), {0, 2.5f, 0});
}

TEST(TransformTest, ReparentKeepsOrResetsWorldPlacement) {
    TestWorld world;
    Transform& a = world.Create("a").GetTransform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Math::Euler(0, 90, 0));
    Transform& b = world.Create("b").GetTransform();
    b.SetPosition({1, 2, 3});

    // With true, the world placement is kept and the local values are recalculated to cancel the
    // parent's shift and turn.
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1, 2, 3});
    EXPECT_NEAR(Math::Angle(b.Rotation(), Math::Identity()), 0.0f, 1e-3f);
    EXPECT_EQ(a.ChildCount(), 1);

    b.SetParent(nullptr, true);
    ExpectNear(b.Position(), {1, 2, 3});

    b.SetLocalPosition({0, 0, 1});
    b.SetParent(&a, false);
    ExpectNear(b.LocalPosition(), {0, 0, 1});
    // With false, the local values stay and the world position follows: the parent's turn makes
    // (0,0,1) into (1,0,0), and its position adds 5.
    ExpectNear(b.Position(), {6, 0, 0});

    // Moving under an inactive parent deactivates in the hierarchy.
    Transform& off = world.Create("off").GetTransform();
    off.GetGameObject().SetActive(false);
    b.SetParent(&off);
    EXPECT_FALSE(b.GetGameObject().ActiveInHierarchy());
    // The object's own switch is untouched; just the effective state follows the parent.
    EXPECT_TRUE(b.GetGameObject().ActiveSelf());
}

TEST(TransformTest, SiblingOrderAndCycles) {
    TestWorld world;
    Transform& root = world.Create("root").GetTransform();
    Transform& x = world.Create("x", &root).GetTransform();
    Transform& y = world.Create("y", &root).GetTransform();
    y.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &y);
    EXPECT_EQ(x.GetSiblingIndex(), 1);
    // The move is refused with a logged error and root stays a root. A cycle would make walks up
    // or down the tree endless.
    root.SetParent(&x);  // would make a cycle
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "descendant"));
}

}  // namespace
