/*
 * Exercises the path from an asset key to a live GameObject tree and back to a released template.
 * A test queues an instantiation, steps the world so that it completes, then inspects the handle,
 * the tree and the shared event list. Templates come from the fixture catalogue or from builders
 * the tests register in C++. LoadedCount and InstanceCount show whether references are returned
 * after release, destruction, cancellation or failure. Injection happens when a container is
 * passed along, and it has to finish for the whole tree before the first Awake.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Transform.h"

namespace platform::assets {
namespace {

using assets_test::AssetsTestBase;
using assets_test::Events;
using assets_test::TestPanel;
using assets_test::TestRecorder;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Compares each axis separately with a small tolerance, since positions and angles that went
// through parent transforms and rotations carry rounding errors.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class InstantiateTest : public AssetsTestBase {
protected:
    // Binds the fixture's own member, so a test can compare addresses and prove that a component
    // received this very object. Binding alone injects nothing: a test must also pass the
    // container to the instantiation.
    InstantiateTest() { world.Container().BindInstance(m_greeter); }

    // A C++ template whose root sits at local (1, 2, 3) with a recorder on the root and on a child.
    void RegisterLevelBuilder() {
        assets.Catalog().RegisterTemplateBuilder(
            assets_test::kLevelKey,
            [](Transform* parent) -> GameObject& {
                GameObject& root = GameObject::Create("Level", parent);
                // A non-zero placement lets the tests tell whether the template's own position is
                // kept, read as world space or replaced.
                root.GetTransform().SetLocalPosition({1, 2, 3});
                root.AddComponent<TestRecorder>();
                GameObject::Create("Track", &root.GetTransform()).AddComponent<TestRecorder>();
                return root;
            },
            {"Level"});
    }

    assets_test::Greeter m_greeter;
};

TEST_F(InstantiateTest, TheWholeTreeIsInjectedBeforeAnythingWakesUp) {
    auto handle = assets.InstantiateAsync("Panel", nullptr, false, &world.Container());
    EXPECT_FALSE(handle.IsDone());
    EXPECT_TRUE(Events().empty());
    // Completion needs a frame. Before this step the handle is not done and no component has run,
    // which the two checks above pin down.
    world.Step();
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.OperationException();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Inject:Panel", "Inject:Hidden", "Awake:Panel:injected"}))
        << "the inactive child is injected too, and wakes up only when activated";

    GameObject* root = handle.Result();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Panel");
    EXPECT_EQ(root->GetComponent<TestPanel>()->Title(), "Hi");
    Transform* hidden = root->GetTransform().Find("Body/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetGameObject().ActiveSelf());
    // Activation wakes the child inside the call, so the event is checked without another step.
    // The suffix shows that the greeter injected while it was inactive is still held.
    hidden->GetGameObject().SetActive(true);
    EXPECT_EQ(Events().back(), "Awake:Hidden:injected");
    EXPECT_EQ(hidden->GetComponent<TestRecorder>()->GreeterSeen(), &m_greeter);
}

TEST_F(InstantiateTest, WithoutAContainerNothingIsInjected) {
    auto handle = assets.InstantiateAsync("Panel");
    world.Step();
    ASSERT_NE(handle.Result(), nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake:Panel"}));
}

// Three ways to place an instance under a parent at (10, 0, 0): template placement as local,
// template placement as world, and an explicit world pose.
TEST_F(InstantiateTest, PlacementUnderAParent) {
    RegisterLevelBuilder();
    GameObject& parent = world.Create("Root");
    parent.GetTransform().SetPosition({10, 0, 0});

    auto local = assets.InstantiateAsync("Panel", &parent.GetTransform());
    // The true flag keeps the root at world (1, 2, 3), which is local (-9, 2, 3) under this
    // parent. Read as local, the same placement would end up at world (11, 2, 3).
    auto world_ = assets.InstantiateAsync(assets_test::kLevelKey, &parent.GetTransform(), true);
    // The given pose replaces the template's (1, 2, 3) and is in world space: the result is (0, 5,
    // 0), not (10, 5, 0), although a parent is given.
    auto placed =
        assets.InstantiateAsync("Level", Vector3{0, 5, 0}, engine::Math::Euler({0, 90, 0}), &parent.GetTransform());
    world.Step();

    ASSERT_NE(local.Result(), nullptr);
    EXPECT_EQ(local.Result()->Parent(), &parent);
    Transform* body = local.Result()->GetTransform().Find("Body");
    ExpectNear(body->LocalPosition(), {0, 1, 0});
    // The body's local (0, 1, 0) plus the parent's (10, 0, 0), so the panel root itself adds no
    // offset.
    ExpectNear(body->Position(), {10, 1, 0});
    ExpectNear(body->LocalScale(), {2, 2, 2});
    ExpectNear(body->LocalEulerAngles(), {0, 90, 0});

    ASSERT_NE(world_.Result(), nullptr);
    EXPECT_EQ(world_.Result()->Parent(), &parent);
    // The template's placement taken as world placement.
    ExpectNear(world_.Result()->GetTransform().Position(), {1, 2, 3});

    ASSERT_NE(placed.Result(), nullptr);
    EXPECT_EQ(placed.Result()->Parent(), &parent);
    ExpectNear(placed.Result()->GetTransform().Position(), {0, 5, 0});
    ExpectNear(placed.Result()->GetTransform().EulerAngles(), {0, 90, 0});
}

// Each instance holds one reference on its template, so LoadedCount goes 2, 1, 0 as the two
// instances go away by different routes.
TEST_F(InstantiateTest, InstancesHoldATemplateReferenceUntilReleased) {
    RegisterLevelBuilder();
    auto first = assets.InstantiateAsync("Level");
    auto second = assets.InstantiateAsync("Level");
    world.Step();
    ASSERT_NE(first.Result(), nullptr);
    EXPECT_EQ(assets.LoadedCount("Level"), 2);
    EXPECT_EQ(assets.InstanceCount(), 2u);

    // Taken before the release because the handle becomes invalid with it. The Ref then turns
    // false once the object is gone.
    engine::Ref<GameObject> firstRef = first.Result();
    // The count drops and the handle dies at once, but the object's destruction is checked only
    // after the next step.
    EXPECT_TRUE(assets.ReleaseInstance(*first.Result()));
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(assets.LoadedCount("Level"), 1);
    world.Step();
    EXPECT_FALSE(firstRef) << "destroyed";

    GameObject& plain = world.Create("Plain");
    EXPECT_FALSE(assets.ReleaseInstance(plain)) << "not made by the asset system";
    EXPECT_FALSE(plain.IsDestroyPending());

    // Destroyed some other way: the reference comes back on a later frame.
    engine::Object::Destroy(*second.Result());
    // Nothing tells the asset system directly about this destruction, so the test allows two
    // frames for the reference to return.
    world.RunFrames(2);
    EXPECT_EQ(assets.LoadedCount("Level"), 0);
    EXPECT_EQ(assets.InstanceCount(), 0u);
}

TEST_F(InstantiateTest, ReleasingAnInstantiationHandleDestroysTheInstance) {
    auto handle = assets.InstantiateAsync("Panel");
    world.Step();
    engine::Ref<GameObject> instance = handle.Result();
    ASSERT_TRUE(instance);
    EXPECT_TRUE(assets.Release(handle));
    world.Step();
    EXPECT_FALSE(instance);
    EXPECT_EQ(assets.LoadedCount("Panel"), 0);

    auto cancelled = assets.InstantiateAsync("Panel");
    // Released before any step, while the instantiation is still pending. Roots are counted after
    // that, so an instance made in spite of the cancellation would raise the number.
    assets.Release(cancelled);
    const size_t roots = world.Engine().Scenes().GetActiveScene().RootCount();
    world.RunFrames(2);
    EXPECT_EQ(world.Engine().Scenes().GetActiveScene().RootCount(), roots) << "cancelled before it was made";
    EXPECT_EQ(assets.LoadedCount("Panel"), 0);
}

TEST_F(InstantiateTest, FailuresLeaveNothingBehind) {
    // Throws after creating a root and a child, so the operation has a partial tree to remove. It
    // runs once under a parent and once at scene level, because leftovers would show up in
    // ChildCount or in RootCount respectively.
    assets.Catalog().RegisterTemplateBuilder("HalfBuilt", [](Transform* parent) -> GameObject& {
        GameObject& root = GameObject::Create("Half", parent);
        GameObject::Create("Child", &root.GetTransform());
        throw std::runtime_error("ran out of parts");
    });
    GameObject& parent = world.Create("Parent");
    auto unknown = assets.InstantiateAsync("NoSuchTemplate");
    // This key exists in the fixture catalogue but does not name a template, and it must fail with
    // the same exception name as a key that is unknown.
    auto notATemplate = assets.InstantiateAsync("GameConfig");
    auto halfBuilt = assets.InstantiateAsync("HalfBuilt", &parent.GetTransform());
    auto halfBuiltAtRoot = assets.InstantiateAsync("HalfBuilt");
    // Counted after "Parent" was created, so that object is part of the baseline and any extra
    // root comes from a failed instantiation.
    const size_t roots = world.Engine().Scenes().GetActiveScene().RootCount();
    world.Step();

    EXPECT_NE(unknown.OperationException().find("InvalidKeyException"), std::string::npos);
    EXPECT_NE(notATemplate.OperationException().find("InvalidKeyException"), std::string::npos);
    EXPECT_NE(halfBuilt.OperationException().find("ran out of parts"), std::string::npos);
    EXPECT_EQ(halfBuiltAtRoot.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(world.Engine().Scenes().GetActiveScene().RootCount(), roots);
    EXPECT_EQ(assets.LoadedCount("HalfBuilt"), 0) << "the template reference went back";
    EXPECT_EQ(assets.InstanceCount(), 0u);
}

TEST_F(InstantiateTest, AParentDestroyedBeforeCompletionFailsTheOperation) {
    GameObject& parent = world.Create("Parent");
    auto handle = assets.InstantiateAsync("Panel", &parent.GetTransform());
    // Immediate destruction matters here: the parent has to be gone before the step in which the
    // pending operation would attach its instance.
    engine::Object::DestroyImmediate(parent);
    world.Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(handle.OperationException().find("parent"), std::string::npos);
    EXPECT_EQ(assets.LoadedCount("Panel"), 0);
}

TEST_F(InstantiateTest, ALoadedTemplateInstantiatesAtOnceWithInjection) {
    auto handle = assets.LoadAssetAsync<ObjectTemplate>("Panel");
    world.Step();
    const ObjectTemplate* objectTemplate = handle.Result();
    ASSERT_NE(objectTemplate, nullptr);
    EXPECT_TRUE(objectTemplate->DeclaresRootComponent("TestPanel"));
    EXPECT_TRUE(objectTemplate->DeclaresRootComponent("TestRecorder")) << "read from the description";
    // "Body" is a child object of the panel, not a component on its root, so it must not be
    // reported.
    EXPECT_FALSE(objectTemplate->DeclaresRootComponent("Body"));

    GameObject& parent = world.Create("Parent");
    // Instantiating from a loaded template is synchronous: the result and the events are checked
    // with no step in between. The exact event list also shows that loading the template recorded
    // nothing.
    GameObject* instance = objectTemplate->Instantiate(&parent.GetTransform(), false, &world.Container());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Parent(), &parent);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Inject:Panel", "Inject:Hidden", "Awake:Panel:injected"}));
    EXPECT_EQ(assets.InstanceCount(), 0u) << "a direct instantiation is the caller's";
}

TEST_F(InstantiateTest, AnUnresolvableDependencyFailsTheInstantiation) {
    struct NeedsMissing : engine::Component, IInjectable {
        // The test binds no int, so Resolve fails. TestRecorder uses TryResolve instead and can go
        // on without its dependency.
        void Inject(di::DiContainer& container) override { container.Resolve<int>(); }
    };
    assets.Catalog().RegisterTemplateBuilder("Needy", [](Transform* parent) -> GameObject& {
        GameObject& root = GameObject::Create("Needy", parent);
        root.AddComponent<NeedsMissing>();
        return root;
    });
    const size_t roots = world.Engine().Scenes().GetActiveScene().RootCount();
    auto handle = assets.InstantiateAsync("Needy", nullptr, false, &world.Container());
    world.Step();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    // The builder has already returned a finished root when injection fails, so the instantiation
    // must remove that root itself.
    EXPECT_EQ(world.Engine().Scenes().GetActiveScene().RootCount(), roots);
}

}  // namespace
}  // namespace platform::assets
