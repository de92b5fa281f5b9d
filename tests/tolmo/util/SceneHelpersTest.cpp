/*
 * Checks the scene helpers against live objects in a fresh TestWorld per test: removing children,
 * measuring and fitting bounds, copying templates, keeping singletons alive and relaying an
 * animation event. Objects hang off that world, and world.Step() runs one frame, so a check placed
 * before it sees the immediate effect and one placed after it sees deferred work such as
 * destruction or starting. The singleton tests also share a static counter that outlives the
 * world, which is why they reset it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/Renderer.h"
#include "support/TestWorld.h"
#include "tolmo/util/DontDestroyGameObject.h"
#include "tolmo/util/GiftAnimatorEventListener.h"
#include "tolmo/util/ObjectBounds.h"
#include "tolmo/util/RootSingletonManager.h"
#include "tolmo/util/TransformExtension.h"
#include "tolmo/util/TransformTools.h"

using namespace platform::engine;
using platform::assets::ObjectTemplate;
using namespace Tolmo::Util;

namespace {

class UtilSceneHelpersTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

// ---- removing children ----

TEST_F(UtilSceneHelpersTest, RemoveAllChildrenWhilePlayingDeactivatesNowAndDestroysAtTheEndOfTheFrame) {
    // Ref handles are kept because they turn false once their object is destroyed, so the children
    // can still be asked about after the frame ends.
    GameObject& parent = world.Create("parent");
    std::vector<Ref<GameObject>> children;
    for (int i = 0; i < 3; ++i) {
        children.emplace_back(world.Create("child" + std::to_string(i), &parent.GetTransform()));
    }
    ASSERT_TRUE(Application::IsPlaying());

    // In play mode destruction is deferred, so straight after the call the parent still counts 3
    // children. Code that reads ChildCount in the same frame must expect the old number, though
    // the children are already inactive.
    TransformTools::RemoveAllChildren(parent.GetTransform());
    EXPECT_EQ(parent.ChildCount(), 3u);
    for (auto& child : children) {
        ASSERT_TRUE(child);
        EXPECT_FALSE(child->ActiveSelf());
        EXPECT_TRUE(child->IsDestroyPending());
    }
    world.Step();
    EXPECT_EQ(parent.ChildCount(), 0u);
    for (auto& child : children) EXPECT_FALSE(child);
}

TEST_F(UtilSceneHelpersTest, RemoveAllChildrenOutsidePlayDestroysAtOnce) {
    GameObject& parent = world.Create("parent");
    world.Create("a", &parent.GetTransform());
    world.Create("b", &parent.GetTransform());
    // Outside play no frame end comes to finish a deferred destroy, so the count has to be 0
    // without a world.Step().
    Application::SetIsPlaying(false);
    TransformTools::RemoveAllChildren(parent.GetTransform());
    EXPECT_EQ(parent.ChildCount(), 0u);
}

// ---- fitting ----

TEST_F(UtilSceneHelpersTest, Calculate3DObjectScaleTakesTheSmallestRatio) {
    struct Case {
        Vector3 object, border;
        float expected;
    };
    // Each axis gives border size divided by object size, and the smallest quotient wins so that
    // the scaled object fits on every axis. For object (1, 4, 2) in border (2, 2, 2) the quotients
    // are 2, 0.5 and 1, giving 0.5.
    const Case cases[] = {
        {{2, 1, 1}, {1, 1, 1}, 0.5f}, {{1, 1, 1}, {2, 3, 4}, 2.0f},
        {{1, 4, 2}, {2, 2, 2}, 0.5f}, {{-2, 1, 1}, {1, 1, 1}, 0.5f},  // sizes count by magnitude
        {{2, 1, 0}, {1, 1, 1}, 0.5f},                                 // a flat object: its zero axis never decides
    };
    for (const auto& c : cases) {
        // The two bounds have different centres on purpose: only their sizes may affect the scale.
        Bounds object({0, 0, 0}, c.object);
        Bounds border({5, 5, 5}, c.border);
        EXPECT_FLOAT_EQ(TransformTools::Calculate3DObjectScale(object, border), c.expected);
    }
}

TEST_F(UtilSceneHelpersTest, ObjectBoundsCoverRenderedChildrenAndSkipEmptyOnes) {
    // With no renderer to measure, the result is a zero-sized bounds rather than an error.
    EXPECT_EQ(ObjectBounds::Get(world.Create("nothing")).Size(), Vector3(0.0f));

    // Positions add up through the parents. The root is at x = 10, so box a of width 2 is centred
    // at 9 and spans 8 to 10, while box b of width 1 is centred at 13 and spans 12.5 to 13.5.
    GameObject& root = world.Create("root");
    root.GetTransform().SetPosition({10, 0, 0});
    GameObject& a = world.Create("a", &root.GetTransform());
    a.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Box({2, 2, 2}));
    a.GetTransform().SetLocalPosition({-1, 0, 0});
    GameObject& b = world.Create("b", &root.GetTransform());
    b.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Box({1, 1, 1}));
    b.GetTransform().SetLocalPosition({3, 0, 0});
    // Far away and zero-sized, or without a mesh: neither may stretch the bounds.
    GameObject& flat = world.Create("zero", &b.GetTransform());
    // This one sits below b, at x = 113, so including even its single point would push the maximum
    // far beyond 13.5.
    flat.AddComponent<MeshRenderer>().SetSharedMesh(Mesh::Box({0, 0, 0}));
    flat.GetTransform().SetLocalPosition({100, 100, 100});
    GameObject& bare = world.Create("bare", &root.GetTransform());
    bare.AddComponent<MeshRenderer>();
    bare.GetTransform().SetLocalPosition({-100, 0, 0});

    // The union runs from the left edge of a to the right edge of b. On y and z the larger box a
    // decides, giving -1 to 1.
    const Bounds bounds = ObjectBounds::Get(root);
    EXPECT_FLOAT_EQ(bounds.Min().x, 8.0f);
    EXPECT_FLOAT_EQ(bounds.Max().x, 13.5f);
    EXPECT_FLOAT_EQ(bounds.Min().y, -1.0f);
    EXPECT_FLOAT_EQ(bounds.Max().y, 1.0f);
    EXPECT_FLOAT_EQ(bounds.Min().z, -1.0f);
}

// ---- adding a copy of a template ----

class Marker : public Component {};

// Builds a template whose factory creates a new Card under the given parent at each call. The flag
// is captured by value because the lambda runs after this function has returned. The placement
// values are all distinct from the defaults, so a copy that lost one of them would show it.
ObjectTemplate MakeCardTemplate(bool active) {
    return ObjectTemplate([active](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create("Card", parent);
        go.GetTransform().SetLocalPosition({1, 2, 3});
        go.GetTransform().SetLocalScale({2, 2, 2});
        go.GetTransform().SetLocalEulerAngles({0, 90, 0});
        go.AddComponent<Marker>();
        go.SetActive(active);
        return go;
    });
}

TEST_F(UtilSceneHelpersTest, AddChildPutsAnActiveCopyUnderTheParentWithTheTemplatesLocalPlacement) {
    GameObject& parent = world.Create("list");
    // The parent is moved and scaled so that local and world placement differ. A copy at local x =
    // 1 lands at world x = 100 + 3 * 1 = 103, and a helper that preserved world placement would
    // fail the checks on local values.
    parent.GetTransform().SetPosition({100, 0, 0});
    parent.GetTransform().SetLocalScale({3, 3, 3});
    // The template is built inactive, so an active copy proves that AddChild switches it on
    // itself.
    const ObjectTemplate card = MakeCardTemplate(false);

    Marker* copy = TransformExtension::AddChild<Marker>(parent.GetTransform(), &card);
    ASSERT_NE(copy, nullptr);
    Transform& t = copy->GetTransform();
    EXPECT_EQ(t.Parent(), &parent.GetTransform());
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(t.LocalScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(t.LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(copy->GetGameObject().ActiveSelf());
    EXPECT_TRUE(copy->IsActiveAndEnabled());

    // Asking for GameObject returns the copy itself instead of looking up a component. The second
    // call adds a second child, so copies are not reused.
    EXPECT_NE(TransformExtension::AddChild<GameObject>(parent.GetTransform(), &card), nullptr);
    EXPECT_EQ(parent.ChildCount(), 2u);
}

TEST_F(UtilSceneHelpersTest, AddChildGivesNoneForNoTemplateOrAMissingComponent) {
    GameObject& parent = world.Create("list");
    EXPECT_EQ(TransformExtension::AddChild<Marker>(parent.GetTransform(), nullptr), nullptr);

    const ObjectTemplate card = MakeCardTemplate(true);
    // The card carries a Marker but no MeshRenderer. The failed lookup must log an error and leave
    // no half-wanted copy under the parent, which the child count checks without waiting for a
    // frame.
    EXPECT_EQ(TransformExtension::AddChild<MeshRenderer>(parent.GetTransform(), &card), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "has no MeshRenderer"));
    EXPECT_EQ(parent.ChildCount(), 0u);
}

// ---- singletons and persistence ----

class UtilTestSingleton : public RootSingletonManager<UtilTestSingleton> {
public:
    // The base Awake must run first, since it settles which object is the instance. A rejected
    // duplicate also returns from it and carries on here, so the comparison with this is what
    // keeps subclass setup from running on an object about to be destroyed.
    void Awake() override {
        RootSingletonManager::Awake();
        if (Instance() == this) ++s_extendedAwakes;
    }
    static UtilTestSingleton* Current() { return Instance(); }
    inline static int s_extendedAwakes = 0;
};

class NamedSingleton : public RootSingletonManager<NamedSingleton> {
public:
    // Overrides the name given to the object; without it the class name is used, as
    // UtilTestSingleton shows.
    static constexpr std::string_view kTypeName = "Audio Manager";
};

TEST_F(UtilSceneHelpersTest, FirstSingletonBecomesAPersistentRootNamedAfterItsType) {
    UtilTestSingleton::s_extendedAwakes = 0;
    GameObject& holder = world.Create("holder");
    holder.GetTransform().SetPosition({4, 0, 0});
    GameObject& go = world.Create("whatever", &holder.GetTransform());
    // Awake runs inside AddComponent, so naming, detaching and the move to the persistent scene
    // can all be checked at once, with no frame in between.
    UtilTestSingleton& first = go.AddComponent<UtilTestSingleton>();

    EXPECT_EQ(UtilTestSingleton::Current(), &first);
    EXPECT_EQ(go.Name(), "UtilTestSingleton");
    EXPECT_EQ(go.Parent(), nullptr);
    EXPECT_EQ(go.GetTransform().Position(), Vector3(4, 0, 0));  // detached keeping its place
    EXPECT_EQ(go.Scene(), world.Engine().Scenes().DontDestroyOnLoadScene());
    EXPECT_EQ(UtilTestSingleton::s_extendedAwakes, 1);

    EXPECT_EQ(world.Create("x").AddComponent<NamedSingleton>().GetGameObject().Name(), "Audio Manager");
}

TEST_F(UtilSceneHelpersTest, SecondSingletonOfATypeRemovesItselfAndTheFirstKeepsItsName) {
    UtilTestSingleton::s_extendedAwakes = 0;
    GameObject& firstObject = world.Create("first");
    firstObject.AddComponent<UtilTestSingleton>();
    GameObject& secondObject = world.Create("second");
    // The handle is taken before the component is added, because adding it triggers the
    // duplicate's removal.
    Ref<GameObject> second(secondObject);
    secondObject.AddComponent<UtilTestSingleton>();

    // Taken out of the game at once; the memory goes at the end of the frame.
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_TRUE(second->IsDestroyPending());
    EXPECT_EQ(second->Name(), "second");
    // Still 1 after two Awake calls: the duplicate found the first object as Instance() and
    // skipped the counter.
    EXPECT_EQ(UtilTestSingleton::s_extendedAwakes, 1);
    world.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(firstObject.Name(), "UtilTestSingleton");
    EXPECT_EQ(UtilTestSingleton::Current(), firstObject.GetComponent<UtilTestSingleton>());
}

TEST_F(UtilSceneHelpersTest, DontDestroyGameObjectMovesItsObjectOnceItStarts) {
    GameObject& go = world.Create("keeper");
    const Scene original = go.Scene();
    // Unlike the singleton, adding this component changes nothing yet. The move happens during the
    // next frame, so until then the object still belongs to its original scene.
    go.AddComponent<DontDestroyGameObject>();
    EXPECT_EQ(go.Scene(), original);
    world.Step();
    EXPECT_EQ(go.Scene(), world.Engine().Scenes().DontDestroyOnLoadScene());
}

// ---- the gift animation ----

TEST_F(UtilSceneHelpersTest, GiftListenerRaisesItsEventOnlyForTheGiftOpenFinishedAnimationEvent) {
    // The clip fires two events, at 0.3 and 0.9 of a one-second state, so the listener has to tell
    // them apart by function name.
    const auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "name": "Gift",
        "layers": [{"name": "Base Layer", "defaultState": "open",
                    "states": [{"name": "open", "clip": {"duration": 1.0, "events": [
                        {"time": 0.3, "function": "OnGiftShake"},
                        {"time": 0.9, "function": "OnGiftOpenFinished"}]}}]}]
    })"));
    ASSERT_TRUE(controller) << controller.error;
    GameObject& gift = world.Create("gift");
    Animator& animator = gift.AddComponent<Animator>();
    animator.SetController(controller.controller);
    auto& listener = gift.AddComponent<GiftAnimatorEventListener>();
    int raised = 0;
    Connection connection = listener.OnGiftOpenFinishedEvent().Subscribe([&] { ++raised; });

    animator.Update(0);
    // Time is advanced by hand to place each event exactly. This step reaches 0.5 and passes only
    // the shake at 0.3; the next reaches 1.0 and passes the finish at 0.9, raising the event once.
    animator.Update(0.5f);
    EXPECT_EQ(raised, 0);
    animator.Update(0.5f);
    EXPECT_EQ(raised, 1);
}

}  // namespace
