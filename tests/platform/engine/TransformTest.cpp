/*
 * Checks the rotation helpers and the Transform hierarchy. The maths tests fix the conventions,
 * such as the order of Euler angles, that the hierarchy tests then build on. Those place objects
 * under parents, move them between parents and compare local with world values. The last test
 * holds the world placement a Transform keeps against one worked out afresh from the locals, after
 * many kinds of change and with different things read beforehand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// Compares component by component with an absolute tolerance, so larger coordinates need a wider
// eps.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Y 90: forward turns to the right; X 90: forward turns down (Y up, left-handed).
    ExpectNear(Math::Euler(0, 90, 0) * Math::Forward(), {1, 0, 0});
    ExpectNear(Math::Euler(90, 0, 0) * Math::Forward(), {0, -1, 0});
    // Z 90 turns right into up, which completes the set of one check per axis.
    ExpectNear(Math::Euler(0, 0, 90) * Math::Right(), {0, 1, 0});
    const Quaternion zxy = Math::Euler(30, 40, 50);
    // Quaternion products apply from right to left: Z 50 first, then X 30, then Y 40. Swapping
    // factors gives another rotation.
    const Quaternion manual =
        Math::AngleAxis(40, {0, 1, 0}) * Math::AngleAxis(30, {1, 0, 0}) * Math::AngleAxis(50, {0, 0, 1});
    // Measured as the angle between the two rotations, because q and -q stand for the same one and
    // a comparison by component could fail on the sign.
    EXPECT_NEAR(Math::Angle(zxy, manual), 0.0f, 1e-3f);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {350, 10, 200}, {80, 270, 5}, {0, 0, 0}, {45, 180, 90}};
    for (Vector3 c : cases) {
        const Quaternion q = Math::Euler(c);
        // Compares the rotations and not the angles, since different Euler triples can describe
        // one rotation: a triple such as 350, 10, 200 may come back in other numbers and still be
        // right.
        EXPECT_NEAR(Math::Angle(Math::Euler(Math::EulerAngles(q)), q), 0.0f, 0.05f) << c.x << "," << c.y << "," << c.z;
    }
    // For these moderate angles the very same numbers must come back, not just an equal rotation.
    ExpectNear(Math::EulerAngles(Math::Euler(10, 20, 30)), {10, 20, 30}, 1e-2f);
}

TEST(MathTest, LookRotationAndApproximately) {
    ExpectNear(Math::LookRotation({1, 0, 0}) * Math::Forward(), {1, 0, 0});
    // Facing backwards must be a half turn about Y. A half turn about X would face the same way
    // but leave up pointing down.
    ExpectNear(Math::LookRotation({0, 0, -1}) * Math::Up(), {0, 1, 0});
    ExpectNear(Math::LookRotation({0, 1, 0}) * Math::Forward(), {0, 1, 0});  // parallel to up
    EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Math::Approximately(1.0f, 1.001f));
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
    // The parent's scale makes (0, 0, 1) into (0, 0, 2), its turn of 90 about Y makes that (2, 0,
    // 0), and its position adds 10 to x.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    // The way back: less the parent's position this is (0, 5, 0), which a turn about Y leaves
    // alone, and the scale of 2 halves it to 2.5.
    child.SetPosition({10, 5, 0});
    ExpectNear(child.LocalPosition(), {0, 2.5f, 0});
}

TEST(TransformTest, ReparentKeepsOrResetsWorldPlacement) {
    TestWorld world;
    Transform& a = world.Create("a").GetTransform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Math::Euler(0, 90, 0));
    Transform& b = world.Create("b").GetTransform();
    b.SetPosition({1, 2, 3});

    // With true, the world placement stays and the locals are worked out again: b keeps its
    // position and its identity rotation although a is turned by 90.
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1, 2, 3});
    EXPECT_NEAR(Math::Angle(b.Rotation(), Math::Identity()), 0.0f, 1e-3f);
    EXPECT_EQ(a.ChildCount(), 1);

    b.SetParent(nullptr, true);
    ExpectNear(b.Position(), {1, 2, 3});

    // Without a parent, local and world are the same, so this also moves b in the world.
    b.SetLocalPosition({0, 0, 1});
    // With false, the local values stay and the world placement follows the new parent: a turns
    // (0, 0, 1) into (1, 0, 0) and adds its x of 5, which gives 6.
    b.SetParent(&a, false);
    ExpectNear(b.LocalPosition(), {0, 0, 1});
    ExpectNear(b.Position(), {6, 0, 0});

    // Moving under an inactive parent deactivates in the hierarchy.
    Transform& off = world.Create("off").GetTransform();
    off.GetGameObject().SetActive(false);
    b.SetParent(&off);
    EXPECT_FALSE(b.GetGameObject().ActiveInHierarchy());
    // The object's own flag is untouched; it is the parent that makes it inactive in the
    // hierarchy.
    EXPECT_TRUE(b.GetGameObject().ActiveSelf());
}

TEST(TransformTest, SiblingOrderAndCycles) {
    TestWorld world;
    Transform& root = world.Create("root").GetTransform();
    Transform& x = world.Create("x", &root).GetTransform();
    Transform& y = world.Create("y", &root).GetTransform();
    // x was created first and so had index 0; moving y to the front pushes it to 1.
    y.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &y);
    EXPECT_EQ(x.GetSiblingIndex(), 1);
    // x is a child of root, so the call must be refused: root stays without a parent and an error
    // is logged.
    root.SetParent(&x);  // would make a cycle
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "descendant"));
}

// The world placement worked out from the locals on every call, the way a Transform that keeps nothing
// would: what the kept placement must equal, to the last bit.
Matrix4x4 FreshMatrix(const Transform& t) {
    // Climbs to the top by recursion and multiplies parent by local on the way back. The grouping
    // matters, as floating-point products grouped otherwise can differ in their last bits.
    return t.Parent() ? FreshMatrix(*t.Parent()) * t.LocalMatrix() : t.LocalMatrix();
}
Quaternion FreshRotation(const Transform& t) {
    // Normalizes at each level below the top, as the exact comparison needs; a top-level rotation
    // is returned as it is.
    return t.Parent() ? glm::normalize(FreshRotation(*t.Parent()) * t.LocalRotation()) : t.LocalRotation();
}
Vector3 FreshScale(const Transform& t) {
    // Multiplies the scales component by component and leaves rotations out, so under a turned
    // parent with uneven scale it does not describe the full matrix.
    return t.Parent() ? FreshScale(*t.Parent()) * t.LocalScale() : t.LocalScale();
}
Vector3 FreshPosition(const Transform& t) {
    // The w of 1 lets the parent's translation take part; with 0 the point would be treated as a
    // direction.
    return t.Parent() ? Vector3(FreshMatrix(*t.Parent()) * Vector4(t.LocalPosition(), 1.0f)) : t.LocalPosition();
}

// Compares with plain equality and no tolerance. Its calls also read the placement, so a Transform
// checked here has been read before the next change, which the test below relies on.
void ExpectFresh(const Transform& t) {
    SCOPED_TRACE(t.GetGameObject().Name());
    EXPECT_EQ(t.LocalToWorldMatrix(), FreshMatrix(t));
    EXPECT_EQ(t.Position(), FreshPosition(t));
    EXPECT_EQ(t.Rotation(), FreshRotation(t));
    EXPECT_EQ(t.LossyScale(), FreshScale(t));
    EXPECT_EQ(t.WorldToLocalMatrix(), glm::inverse(FreshMatrix(t)));
    const Vector3 p{0.5f, -2, 3};
    EXPECT_EQ(t.TransformPoint(p), Vector3(FreshMatrix(t) * Vector4(p, 1.0f)));
    EXPECT_EQ(t.InverseTransformPoint(p), Vector3(glm::inverse(FreshMatrix(t)) * Vector4(p, 1.0f)));
}

// Every kind of change, to the object itself, to one above it or to the hierarchy, reaches the kept world
// placement of the object and of everything below it, whichever of them was read before.
TEST(TransformTest, KeptWorldPlacementFollowsEveryChangeAboveAndBelow) {
    // One change to make, with a name for the failure message. The four Transforms are a chain of
    // root, middle and leaf, and other, which stands apart as a possible new parent.
    struct Case {
        const char* name;
        std::function<void(Transform& root, Transform& middle, Transform& leaf, Transform& other)> change;
    };
    const std::vector<Case> cases{
        {"RootLocalPosition",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetLocalPosition({3, 1, -2});
         }},
        {"RootLocalRotation",
         [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalRotation(Math::Euler(5, 60, -10)); }},
        {"RootLocalEulerAngles",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetLocalEulerAngles({0, 0, 45});
         }},
        {"RootLocalScale",
         [](Transform& r, Transform&, Transform&, Transform&) {
             // Uneven and partly negative, so the change also mirrors whatever hangs below.
             r.SetLocalScale({2, 0.5f, -1});
         }},
        {"MiddleWorldPosition",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetPosition({7, 7, 7});
         }},
        {"MiddleWorldRotation",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetRotation(Math::Euler(90, 0, 0)); }},
        {"MiddlePositionAndRotation",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetPositionAndRotation({1, 2, 3}, Math::Euler(0, 30, 0));
         }},
        {"MiddleTranslate",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.Translate({0, 0, 4});
         }},
        {"MiddleRotateInWorld",
         [](Transform&, Transform& m, Transform&, Transform&) {
             // The flag turns about the world's axes; the case after this one leaves it out.
             m.Rotate({0, 45, 0}, true);
         }},
        {"MiddleRotateLocally",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.Rotate({10, 0, 0});
         }},
        {"RootRotateAround",
         [](Transform& r, Transform&, Transform&, Transform&) {
             // Turning about a point away from the object changes its position as well as its
             // rotation.
             r.RotateAround({1, 0, 0}, {0, 1, 0}, 33);
         }},
        {"MiddleLookAt",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.LookAt({-5, 2, 9});
         }},
        {"LeafLocalPosition",
         [](Transform&, Transform&, Transform& l, Transform&) {
             // Changes the bottom of the chain, with nothing below it to be told.
             l.SetLocalPosition({0, 9, 0});
         }},
        {"MiddleUnderOtherKeepingWorld",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, true); }},
        {"MiddleUnderOtherKeepingLocal",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
        {"MiddleToTheRootKeepingLocal",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr, false); }},
        {"LeafUnderRootKeepingLocal",
         [](Transform& r, Transform&, Transform& l, Transform&) { l.SetParent(&r, false); }},
        {"RootDetachesChildren", [](Transform& r, Transform&, Transform&, Transform&) { r.DetachChildren(); }},
        {"OtherTakesRootKeepingLocal",
         [](Transform& r, Transform&, Transform&, Transform& o) { r.SetParent(&o, false); }},
    };
    // Read before the change: nothing, only the leaf (its parents are worked out on its way), or everything.
    for (int reads = 0; reads < 3; ++reads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " after reads " + std::to_string(reads));
            // A new world for each case, so that no placement read in an earlier case is carried
            // over.
            TestWorld world;
            Transform& root = world.Create("root").GetTransform();
            root.SetLocalPosition({1, 2, 3});
            root.SetLocalEulerAngles({10, 20, 30});
            // Uneven scales together with rotations at several levels make a skipped level or a
            // wrong order show up in the result.
            root.SetLocalScale({1, 2, 3});
            Transform& middle = world.Create("middle", &root).GetTransform();
            middle.SetLocalPosition({-2, 0.5f, 4});
            middle.SetLocalEulerAngles({-40, 5, 70});
            middle.SetLocalScale({0.5f, 1.5f, -2});
            Transform& leaf = world.Create("leaf", &middle).GetTransform();
            leaf.SetLocalPosition({0.25f, -1, 2});
            leaf.SetLocalEulerAngles({15, 80, -5});
            Transform& other = world.Create("other").GetTransform();
            other.SetLocalPosition({-6, 0, 1});
            other.SetLocalEulerAngles({0, -90, 0});
            other.SetLocalScale({3, 3, 3});
            if (reads >= 1) (void)leaf.LocalToWorldMatrix();
            if (reads >= 2) {
                // Also proves the placements right before the change, so a later failure belongs
                // to the change.
                for (Transform* t : {&root, &middle, &leaf, &other}) ExpectFresh(*t);
            }
            c.change(root, middle, leaf, other);
            // The leaf comes first: with its parents not yet read since the change, it cannot
            // count on them having been brought up to date. For changes that keep the world
            // placement, the check is against the new locals, not the old placement.
            ExpectFresh(leaf);
            for (Transform* t : {&root, &middle, &leaf, &other}) ExpectFresh(*t);
            // And a second change on top of the first, once everything was read again.
            root.SetLocalPosition(root.LocalPosition() + Vector3(1, 0, 0));
            // In some cases other is by now a parent of middle or root, so this change has to
            // reach them too.
            other.SetLocalEulerAngles({0, 45, 0});
            for (Transform* t : {&leaf, &middle, &root, &other}) ExpectFresh(*t);
        }
    }
}

}  // namespace
