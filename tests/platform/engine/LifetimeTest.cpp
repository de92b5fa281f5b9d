// Callbacks that destroy, deactivate, spawn or load while the engine walks its objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "support/Checks.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// Lives outside the actors so that calls made by objects already freed can still be checked.
// Entries read as id, dot, callback, for example "d2.Awake". Tests that loop over cases clear it
// themselves at the start of each.
std::vector<std::string> g_calls;

// Records its callbacks and runs an action from the one it is told to.
class Actor : public Component {
public:
    // Nothing is never passed to Note, so an actor left at the default only records.
    enum class On { Nothing, Awake, OnEnable, Update, OnDisable, OnDestroy };
    Actor(std::string id, On on = On::Nothing, std::function<void(Actor&)> action = {})
        : m_id(std::move(id)), m_on(on), m_action(std::move(action)) {}

    void Awake() override { Note(On::Awake, "Awake"); }
    void OnEnable() override { Note(On::OnEnable, "OnEnable"); }
    void Update() override { Note(On::Update, "Update"); }
    void OnDisable() override { Note(On::OnDisable, "OnDisable"); }
    void OnDestroy() override { Note(On::OnDestroy, "OnDestroy"); }

    std::string m_id;
    int m_after = 0;  // written after the action: freed memory would show here

private:
    void Note(On on, const char* what) {
        // Recorded before the action runs, so a call the action sets off in another actor appears
        // after this one.
        g_calls.push_back(m_id + "." + what);
        if (on != m_on || !m_action) return;
        // Moved into a local for two reasons: the action runs at most once, even if it causes the
        // same callback again, and its closure stays alive while it runs if it destroys the actor
        // that held it.
        auto action = std::exchange(m_action, {});
        action(*this);
        // Touches the actor after the action, so an object destroyed from its own callback has to
        // stay allocated until that callback returns.
        ++m_after;
    }

    On m_on;
    std::function<void(Actor&)> m_action;
};

class LifetimeTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // Matches whole entries, so "late.Awake" is not satisfied by a longer or shorter name.
    bool Called(const std::string& call) const { return std::count(g_calls.begin(), g_calls.end(), call) > 0; }
    TestWorld world;
};

// The walk over a parent's children must survive one of them vanishing from its own callback. The
// first of two children destroys itself, once while being switched off and once while being
// switched on.
TEST_F(LifetimeTest, AChildDestroyingItselfWhileItsParentChangesActivity) {
    struct Case {
        const char* name;
        Actor::On on;
        bool activate;
    };
    for (const Case& test : {Case{"OnDisable during SetActive(false)", Actor::On::OnDisable, false},
                             Case{"Awake during SetActive(true)", Actor::On::Awake, true}}) {
        SCOPED_TRACE(test.name);
        g_calls.clear();
        GameObject& parent = world.Create("parent");
        // Done before the children exist, so their Awake is held back until the SetActive(true)
        // under test.
        if (test.activate) parent.SetActive(false);
        GameObject& doomed = world.Create("doomed", &parent.GetTransform());
        // Put on ahead of d2, so the object is destroyed while its second component may not have
        // had its callback yet.
        doomed.AddComponent<Actor>("d", test.on, [](Actor& a) { Object::DestroyImmediate(a.GetGameObject()); });
        doomed.AddComponent<Actor>("d2");
        GameObject& sibling = world.Create("sibling", &parent.GetTransform());
        sibling.AddComponent<Actor>("s");
        Ref<GameObject> doomedRef(doomed);

        parent.SetActive(test.activate);
        EXPECT_FALSE(doomedRef);
        EXPECT_EQ(parent.ChildCount(), 1u);
        // The list shrinks from two children to one during the walk, so a walk that simply moved
        // on to the next index would step past the sibling.
        EXPECT_TRUE(Called(test.activate ? "s.OnEnable" : "s.OnDisable")) << "the next sibling is not skipped";
        // Compares the two instead of requiring both: if d destroys the object in Awake before d2
        // has woken, d2 is owed no OnDestroy either.
        EXPECT_EQ(Called("d2.Awake"), Called("d2.OnDestroy")) << "what woke up is destroyed";
        EXPECT_EQ(sibling.ActiveInHierarchy(), test.activate);
        world.Step();
        Object::DestroyImmediate(parent);
    }
}

// An object being torn down gains a child from its own callback. That child must have a full life,
// from Awake to OnDestroy, and leave nothing behind in the physics or renderer lists.
TEST_F(LifetimeTest, ChildrenMadeDuringTeardownAreTornDownAndLeaveEveryRegistry) {
    struct Case {
        const char* name;
        Actor::On on;
        bool deferred;
    };
    const Case cases[] = {
        {"OnDestroy, DestroyImmediate", Actor::On::OnDestroy, false},
        {"OnDisable, DestroyImmediate", Actor::On::OnDisable, false},
        {"OnDestroy, Destroy", Actor::On::OnDestroy, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        g_calls.clear();
        GameObject& root = world.Create("root");
        // The late child gets a collider, a renderer and an actor, so that each place that tracks
        // components has an entry to forget.
        root.AddComponent<Actor>("root", test.on, [](Actor& a) {
            GameObject& late = GameObject::Create("late", &a.GetTransform());
            late.AddComponent<SphereCollider>().SetIsTrigger(true);
            late.AddComponent<MeshRenderer>();
            late.AddComponent<Actor>("late");
        });
        world.Create("other").AddComponent<SphereCollider>();  // overlaps the late child
        world.Step();
        ASSERT_EQ(Physics::ColliderCount(), 1u);

        // Destroy only marks the object, and the step carries it out; DestroyImmediate has
        // finished by the time it returns.
        if (test.deferred) {
            Object::Destroy(root);
            world.Step();
        } else {
            Object::DestroyImmediate(root);
        }
        EXPECT_TRUE(Called("late.Awake"));
        EXPECT_TRUE(Called("late.OnDisable"));
        EXPECT_TRUE(Called("late.OnDestroy"));
        // Still 1, the collider of "other": the late one was added and removed again within the
        // teardown.
        EXPECT_EQ(Physics::ColliderCount(), 1u);
        EXPECT_TRUE(Renderer::All().empty());
        world.RunFrames(2);  // the physics step would read a freed collider
        // With the root gone, the last root left is "other". Removing it brings the count to 0, so
        // the next case can again expect exactly 1 after its setup.
        Object::DestroyImmediate(*world.Engine().Scenes().GetActiveScene().GetRootGameObjects().back());
        EXPECT_EQ(Physics::ColliderCount(), 0u);
    }
}

TEST_F(LifetimeTest, DestroyingAnObjectAgainOrItsAncestorFromItsTeardownIsSafe) {
    GameObject& root = world.Create("root");
    GameObject& child = world.Create("child", &root.GetTransform());
    // Asks for the destruction of an object that is already being destroyed; the request must not
    // start a second teardown.
    child.AddComponent<Actor>("again", Actor::On::OnDisable,
                              [](Actor& a) { Object::DestroyImmediate(a.GetGameObject()); });
    // Goes up the tree: destroying the root also covers this child, whose teardown is still
    // running, and then the component asks for its own destruction as well.
    child.AddComponent<Actor>("ancestor", Actor::On::OnDestroy, [&root](Actor& a) {
        Object::DestroyImmediate(root);
        Object::DestroyImmediate(a);
    });
    Ref<GameObject> rootRef(root);
    world.Step();
    // Only the child is destroyed from here. The root goes because the child's OnDestroy takes it
    // along, and each OnDestroy must still be counted exactly once.
    Object::Destroy(child);
    world.Step();
    EXPECT_FALSE(rootRef);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "again.OnDestroy"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ancestor.OnDestroy"), 1);
}

TEST_F(LifetimeTest, ADestroyedObjectTakesNoNewComponentsChildrenOrParents) {
    // Captured by reference because the action is written before "kept" exists; the pointer is
    // filled in before the first frame runs the action.
    GameObject* kept = nullptr;
    GameObject& root = world.Create("root");
    root.AddComponent<Actor>("root", Actor::On::Update, [&kept](Actor& a) {
        GameObject& self = a.GetGameObject();
        Object::DestroyImmediate(self);
        // Stale pointers: the memory stays until the frame ends, but nothing comes to life on it.
        self.AddComponent<SphereCollider>();
        GameObject::Create("orphan", &self.GetTransform()).AddComponent<Actor>("orphan");
        // The opposite direction: a live object must not be hung under a destroyed one, so kept
        // stays without a parent.
        kept->GetTransform().SetParent(&self.GetTransform());
        self.SetActive(false);
        self.SetActive(true);
    });
    kept = &world.Create("kept");
    // The first frame runs the action and the second begins after that frame's memory is released,
    // so a collider or child wrongly attached would have a chance to show.
    world.RunFrames(2);
    EXPECT_EQ(Physics::ColliderCount(), 0u);
    EXPECT_FALSE(Called("orphan.Awake"));
    EXPECT_EQ(kept->Parent(), nullptr);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "destroyed"));
}

TEST_F(LifetimeTest, UnloadingASceneTakesDownRootsThatCallbacksDestroyOrAdd) {
    SceneManager& scenes = world.Engine().Scenes();
    scenes.SetBuildScenes({{"Level",
                            [](Scene) {
                                GameObject& first = GameObject::Create("first");
                                first.AddComponent<Actor>("first");
                                // Its OnDestroy changes the scene's list of roots in both
                                // directions during the unload, removing "first" and adding
                                // "added".
                                GameObject::Create("second").AddComponent<Actor>(
                                    "second", Actor::On::OnDestroy, [&first](Actor&) {
                                        Object::DestroyImmediate(first);
                                        GameObject::Create("added").AddComponent<Actor>("added");
                                    });
                            }},
                           {"Other", {}}});
    scenes.LoadScene(0);
    scenes.LoadScene(1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "first.OnDestroy"), 1);
    EXPECT_TRUE(Called("added.OnDestroy")) << "a root added to the unloading scene goes with it";
    EXPECT_EQ(scenes.SceneCount(), 1);
    // "Other" builds nothing, so any root here would be "added" having slipped into the new scene
    // instead of going with the old one.
    EXPECT_EQ(scenes.GetActiveScene().RootCount(), 0u);
}

TEST_F(LifetimeTest, DetachingChildrenWhoseCallbacksDestroyTheirSiblings) {
    GameObject& parent = world.Create("parent");
    // Keeps the children asleep. Detaching makes them active roots, so c wakes in the middle of
    // DetachChildren and destroys b while the list is being emptied.
    parent.SetActive(false);
    GameObject& a = world.Create("a", &parent.GetTransform());
    GameObject& b = world.Create("b", &parent.GetTransform());
    GameObject& c = world.Create("c", &parent.GetTransform());
    c.AddComponent<Actor>("c", Actor::On::Awake, [&b](Actor&) { Object::DestroyImmediate(b); });
    Ref<GameObject> aRef(a);
    Ref<GameObject> bRef(b);
    parent.GetTransform().DetachChildren();
    EXPECT_FALSE(bRef);
    // An ASSERT, since the next line uses a and must not run if it was destroyed.
    ASSERT_TRUE(aRef);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(c.Parent(), nullptr);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST_F(LifetimeTest, FreeingMayDestroyMore) {
    // Something whose destructor destroys another object, as a disconnect hook might.
    struct Linked : Component {
        Ref<GameObject> partner;
        // Runs when the component is freed, later than its OnDestroy, so the partner's destruction
        // begins while memory is already being released. The Ref is tested first because the
        // partner may have gone earlier.
        ~Linked() override {
            if (partner) Object::DestroyImmediate(*partner);
        }
    };
    GameObject& first = world.Create("first");
    GameObject& partner = world.Create("partner");
    partner.AddComponent<Actor>("partner");
    first.AddComponent<Linked>().partner = partner;
    // A second Ref to the partner, because the one inside Linked disappears with its component.
    Ref<GameObject> partnerRef(partner);
    first.AddComponent<Actor>("first", Actor::On::Update,
                              [](Actor& a) { Object::DestroyImmediate(a.GetGameObject()); });
    world.Step();
    EXPECT_FALSE(partnerRef);
    EXPECT_TRUE(Called("partner.OnDestroy"));
}

// A root singleton that destroys itself as a duplicate when one already exists.
struct Singleton : Component {
    static inline Singleton* s_instance = nullptr;
    void Awake() override {
        g_calls.push_back("singleton.Awake");
        if (s_instance) {
            g_calls.push_back("duplicate");
            // Deferred, so the duplicate lives on for a while; returning here keeps s_instance on
            // the first one.
            Object::Destroy(GetGameObject());
            return;
        }
        s_instance = this;
    }
    void OnDestroy() override {
        g_calls.push_back("singleton.OnDestroy");
        // The comparison matters for duplicates: their OnDestroy must not clear the pointer to the
        // instance still in use.
        if (s_instance == this) s_instance = nullptr;
    }
};

TEST_F(LifetimeTest, SingleLoadFromUpdateRunsAfterThePhaseWithoutADuplicateSingleton) {
    SceneManager& scenes = world.Engine().Scenes();
    scenes.SetBuildScenes(
        {{"Start", [](Scene) {
              GameObject::Create("singleton").AddComponent<Singleton>();
              // Asks for its own scene from within Update. "later" is created after it, to show
              // that the rest of the Update phase still runs before the load.
              GameObject::Create("reloader").AddComponent<Actor>("reload", Actor::On::Update, [](Actor&) {
                  g_calls.push_back("load");
                  Engine::Require().Scenes().LoadScene(0);
              });
              GameObject::Create("later").AddComponent<Actor>("later");
          }}});
    Connection unloaded = scenes.SceneUnloaded().Subscribe([](Scene) { g_calls.push_back("unloaded"); });
    Connection loaded =
        scenes.SceneLoaded().Subscribe([](Scene s, LoadSceneMode) { g_calls.push_back("loaded " + s.Name()); });
    scenes.LoadScene(0);
    // Drops the calls of the first load, so the expected list covers just the one step.
    g_calls.clear();
    world.Step();  // the reloader loads its own scene again from its first Update

    // Roots go in reverse order of creation, each disabled and then destroyed.
    // "singleton.OnDestroy" comes before the new "singleton.Awake", so s_instance is null again
    // and no "duplicate" appears. The new reloader gets no Update in this step, or it would load
    // once more.
    const std::vector<std::string> expected{"reload.Update",    "load",
                                            "later.Update",     "later.OnDisable",
                                            "later.OnDestroy",  "reload.OnDisable",
                                            "reload.OnDestroy", "singleton.OnDestroy",
                                            "unloaded",         "singleton.Awake",
                                            "reload.Awake",     "reload.OnEnable",
                                            "later.Awake",      "later.OnEnable",
                                            "loaded Start"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(scenes.SceneCount(), 1);
    ASSERT_NE(Singleton::s_instance, nullptr);
    EXPECT_EQ(Singleton::s_instance->GetGameObject().Scene(), scenes.GetActiveScene());
    Singleton::s_instance = nullptr;
}

TEST_F(LifetimeTest, ASingleLoadAskedForByTheFramesLastDestroysRunsInThatFrame) {
    SceneManager& scenes = world.Engine().Scenes();
    scenes.SetBuildScenes({{"A",
                            [](Scene) {
                                GameObject::Create("bomb").AddComponent<Actor>(
                                    "bomb", Actor::On::OnDestroy,
                                    [](Actor&) { Engine::Require().Scenes().LoadScene(1); });
                            }},
                           {"B", {}}});
    scenes.LoadScene(0);
    // Destroyed from the end-of-frame phase: it goes in the frame's last round of destroys.
    Connection late = world.Engine().AddPhaseCallback(EnginePhase::EndOfFrame, [&] {
        // Makes the callback run once, by ending its own connection while it is being called.
        late.Disconnect();
        Object::Destroy(*scenes.GetSceneByName("A").GetRootGameObjects().front());
    });
    // One step has to cover the whole chain: the phase callback, the destroy, the bomb's OnDestroy
    // and the load it asks for.
    world.Step();
    EXPECT_EQ(scenes.GetActiveScene().Name(), "B");
    EXPECT_FALSE(scenes.GetSceneByName("A").IsValid());
}

// A load asked for from an OnDestroy while the world is torn down would build a scene after the teardown
// passed: refused with an error line, on a bare engine as on the test fixture, so every object that woke up
// has been destroyed.
TEST(SceneTeardownTest, LoadsAskedForDuringTheTeardownAreRefused) {
    for (const bool bare : {true, false}) {
        SCOPED_TRACE(bare ? "a bare engine" : "TestWorld");
        g_calls.clear();
        // Declared outside both branches so that it outlives the engine and still holds the
        // teardown's lines when they are checked.
        CaptureLogSink logs;
        auto build = [&](Engine& engine) {
            engine.Scenes().SetBuildScenes(
                {{"A",
                  [](Scene) {
                      GameObject::Create("bomb").AddComponent<Actor>("bomb", Actor::On::OnDestroy, [](Actor&) {
                          // A single load, an additive one and an asynchronous one: every form is
                          // refused with a line of its own, which gives the 3 errors counted
                          // below. The asynchronous form also returns null instead of something to
                          // wait on.
                          Engine::Require().Scenes().LoadScene(1);
                          Engine::Require().Scenes().LoadScene(1, LoadSceneMode::Additive);
                          EXPECT_EQ(Engine::Require().Scenes().LoadSceneAsync(1), nullptr);
                      });
                  }},
                 {"B", [](Scene) { GameObject::Create("late").AddComponent<Actor>("late"); }}});
            engine.Scenes().LoadScene(0);
        };
        if (bare) {
            auto engine = std::make_unique<Engine>();
            ScopedLogSink capture(logs);
            build(*engine);
            // Reset by hand while capture is still in place. Left to the end of the block, capture
            // would go first, being declared later, and the error lines would miss logs.
            engine.reset();
        } else {
            auto world = std::make_unique<TestWorld>();
            ScopedLogSink capture(logs);
            build(world->Engine());
            world->Step();
            world.reset();
        }
        EXPECT_TRUE(std::count(g_calls.begin(), g_calls.end(), "bomb.OnDestroy") == 1);
        EXPECT_TRUE(std::none_of(g_calls.begin(), g_calls.end(), [](const std::string& call) {
            // True when the entry starts with "late.", so no callback of that actor may have run,
            // not just its Awake.
            return call.rfind("late.", 0) == 0;
        })) << "scene B was built";
        EXPECT_EQ(logs.Count(LogLevel::Error), 3u);
        EXPECT_TRUE(logs.Contains(LogLevel::Error,
                                  "Scene with build index 1 couldn't be loaded because its world is being torn down."));
    }
}

TEST_F(LifetimeTest, StepFromInsideAStepIsACheckedFailure) {
    // The nested Step is called from Update, while the outer step is still walking its objects.
    world.Create("nested").AddComponent<Actor>("n", Actor::On::Update, [](Actor&) { Engine::Require().Step(0.1f); });
    EXPECT_CHECK_FAILS(world.Logs(), world.Step(), "inside");
}

struct Victim : Component {};

// Covers a Ref that was never set and one whose object has died. Both fail with the type's name
// when used through the arrow, while testing the Ref or calling Get stays a quiet way to ask.
TEST_F(LifetimeTest, AnEmptyOrStaleRefIsACheckedFailureNamingItsType) {
    Ref<Victim> empty;
    EXPECT_CHECK_FAILS(world.Logs(), (void)empty.operator->(), "Victim");
    GameObject& go = world.Create("victim");
    Ref<Victim> stale(go.AddComponent<Victim>());
    // While the component lives, dereferencing and Get lead to the same object, so the failures
    // further down come from its destruction.
    EXPECT_EQ(&*stale, stale.Get());
    Object::DestroyImmediate(go);
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_CHECK_FAILS(world.Logs(), (void)stale.operator->(), "Victim");
}

}  // namespace
