/*
 * Checks the order in which components receive their callbacks and what creating, disabling and
 * destroying objects does to it. A recording component appends each callback to a shared list, and
 * tests step a test world frame by frame and compare that list. Other cases cover lookups through
 * the hierarchy, fixed steps, pausing, random sequences and the replaceable wall clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// Kept outside the recorders so that OnDisable and OnDestroy entries can still be read after the
// component is gone. It outlives each test, which is why SetUp clears it.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    // The id prefixes every entry, which lets one list show how the callbacks of several
    // components interleave.
    explicit Recorder(std::string id = "r") : m_id(std::move(id)) {}
    void Awake() override { g_calls.push_back(m_id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(m_id + ".OnEnable"); }
    void Start() override { g_calls.push_back(m_id + ".Start"); }
    void Update() override { g_calls.push_back(m_id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(m_id + ".LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back(m_id + ".FixedUpdate"); }
    void OnDisable() override { g_calls.push_back(m_id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(m_id + ".OnDestroy"); }

private:
    std::string m_id;
};

// Overrides nothing, so it can be counted and looked up without adding entries to the call list.
class Quiet : public Component {};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    TestWorld world;
};

TEST_F(LifecycleTest, CallbacksRunInEngineOrderAndDestroyWaitsForEndOfFrame) {
    // The expected lists hold one FixedUpdate per step, a count that depends on this value
    // together with the frame length.
    world.Engine().SetFixedDeltaTime(1.0f / 60.0f);
    GameObject& go = world.Create("a");
    go.AddComponent<Recorder>();
    // Awake and OnEnable have already run when AddComponent returns; Start waits for the first
    // step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                                                 "r.LateUpdate"}));

    g_calls.clear();
    // The handle can be tested after the object is gone, whereas the plain reference would dangle.
    Ref<GameObject> ref(go);
    // Destroy only schedules the removal, so the object still gets one full round of updates
    // before OnDisable and OnDestroy.
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    world.Step();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoUpdate) {
    world.Engine().SetFixedDeltaTime(1.0f);  // keep fixed steps out of this test
    GameObject& parent = world.Create("parent");
    GameObject& child = world.Create("child", &parent.GetTransform());
    // The child's own active flag is left alone; it is inactive only through its parent, and that
    // is enough to hold back Awake.
    parent.SetActive(false);
    child.AddComponent<Recorder>("c");
    world.RunFrames(2);
    EXPECT_TRUE(g_calls.empty()) << "no Awake while the hierarchy is inactive";

    parent.SetActive(true);
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));

    g_calls.clear();
    auto& recorder = *child.GetComponent<Recorder>();
    // OnDisable is the only entry, so the step that follows must not update the disabled
    // component.
    recorder.SetEnabled(false);
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    g_calls.clear();
    recorder.SetEnabled(true);
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnEnable", "c.Update", "c.LateUpdate"})) << "Start runs once";
}

TEST_F(LifecycleTest, DeferAwakeScopeWakesAWholeTemplateAtOnce) {
    {
        // While the scope is open, adding a component does not wake it. When it closes, each
        // object gets Awake and OnEnable together, parent before child, rather than every Awake
        // first.
        DeferAwakeScope scope;
        GameObject& root = world.Create("root");
        root.AddComponent<Recorder>("root");
        GameObject& child = world.Create("child", &root.GetTransform());
        child.AddComponent<Recorder>("child");
        EXPECT_TRUE(g_calls.empty());
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAndTheirRefsTurnNull) {
    GameObject& parent = world.Create("parent");
    GameObject& child = world.Create("child", &parent.GetTransform());
    auto& recorder = child.AddComponent<Recorder>("c");
    Ref<Recorder> componentRef(recorder);
    Ref<GameObject> childRef(child);
    // Takes effect before returning, so the handles are checked without a step in between.
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(g_calls.back(), "c.OnDestroy");
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject& go = world.Create("go");
    go.AddComponent<Recorder>();
    go.AddComponent<Quiet>();
    // Removes one component only. It is hidden from lookups at once, although the removal itself
    // is completed by the step below.
    Object::Destroy(*go.GetComponent<Recorder>());
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr) << "a component pending destruction is not found";
    world.Step();
    EXPECT_EQ(go.ComponentCount(), 2u);  // transform + quiet
    EXPECT_NE(go.GetComponent<Quiet>(), nullptr);
}

TEST_F(LifecycleTest, ComponentLookupsWalkTheHierarchy) {
    GameObject& root = world.Create("root");
    GameObject& a = world.Create("a", &root.GetTransform());
    GameObject& b = world.Create("b", &a.GetTransform());
    b.AddComponent<Quiet>();
    b.SetActive(false);
    // Lookups skip inactive objects by default, so the component on the inactive object is found
    // only when true is passed.
    EXPECT_EQ(root.GetComponentInChildren<Quiet>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Quiet>(true), nullptr);
    EXPECT_EQ(root.GetComponentsInChildren<Quiet>(true).size(), 1u);
    // The upward search starts at the object itself, so it returns that object's own transform and
    // not its parent's.
    EXPECT_EQ(b.GetComponentInParent<Transform>(), &b.GetTransform());
    // The path is relative to the starting transform and does not include its name.
    EXPECT_EQ(root.GetTransform().Find("a/b"), &b.GetTransform());
}

TEST_F(LifecycleTest, UpdateListSurvivesDestroysDuringTheLoop) {
    // A component that destroys its neighbours while the update loop runs.
    struct Killer : Component {
        std::vector<GameObject*> victims;
        void Update() override {
            for (auto* v : victims) Object::DestroyImmediate(*v);
            // The pointers dangle once their objects are destroyed, so the list is emptied to keep
            // the next Update from destroying them again.
            victims.clear();
        }
    };
    GameObject& k = world.Create("k");
    auto& killer = k.AddComponent<Killer>();
    for (int i = 0; i < 3; ++i) {
        GameObject& v = world.Create("v" + std::to_string(i));
        v.AddComponent<Recorder>("v" + std::to_string(i));
        killer.victims.push_back(&v);
    }
    world.Step();
    // Whatever the victims logged before being destroyed in the first step is dropped; the test
    // asks only that none of them is called in the second.
    g_calls.clear();
    world.Step();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    world.Engine().SetFixedDeltaTime(0.02f);
    auto& counter = world.Create().AddComponent<Counter>();
    world.RunFrames(10, 0.05f);  // 0.5 s
    // 0.5 s at 0.02 s per step makes 25. One frame of 0.05 s covers two and a half steps, so the
    // remainder must carry over between frames; dropping it would give only 20.
    EXPECT_EQ(counter.fixed, 25);
    // With time scaled to zero, ten more frames add no game time, so the count stays at 25.
    world.Engine().SetTimeScale(0);
    world.RunFrames(10, 0.05f);
    EXPECT_EQ(counter.fixed, 25);
}

TEST_F(LifecycleTest, ApplicationPauseReachesLiveComponents) {
    struct Pausable : Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    };
    auto& live = world.Create().AddComponent<Pausable>();
    GameObject& off = world.Create();
    auto& inactive = off.AddComponent<Pausable>();
    // Deactivated after the component was added, so this covers a component that was once active
    // and must still miss the pause callback.
    off.SetActive(false);
    bool heard = false;
    // The connection is kept in a variable because destroying it would disconnect the handler
    // before the pause is raised.
    auto connection = Application::PauseChanged().Subscribe([&](bool p) { heard = p; });
    Application::SetPaused(true);
    EXPECT_EQ(live.seen, std::vector<bool>{true});
    EXPECT_TRUE(inactive.seen.empty());
    EXPECT_TRUE(heard);
}

TEST(RandomTest, StateRestoreRepeatsTheSequence) {
    TestWorld world;
    Random::InitState(42);
    // Saved before any number is drawn, so restoring it must replay the same five values.
    const Random::State saved = Random::GetState();
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 100));
    Random::SetState(saved);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0, 100), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(3, 7);
        // The integer range leaves out its upper bound, so 7 must not appear, while the check on
        // floats accepts both ends.
        ASSERT_TRUE(v >= 3 && v < 7);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
    }
    // An empty integer range returns its lower bound instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(TimeTest, WallClockIsInjected) {
    TestWorld world;
    world.WallClock().SetTicks(kUnixEpochTicks);
    EXPECT_EQ(Time::UtcNowTicks(), kUnixEpochTicks);
    world.WallClock().AdvanceSeconds(1.5);
    // 1.5 s adds 15,000,000 ticks, which makes 10,000,000 ticks per second.
    EXPECT_EQ(Time::UtcNowTicks(), kUnixEpochTicks + 15'000'000);
    // This check reads the host's real clock, so it fails on a machine whose date is set before
    // the bound.
    EXPECT_GT(SystemWallClock().UtcNowTicks(), kUnixEpochTicks + 1'700'000'000LL * kTicksPerSecond);
}

}  // namespace

namespace {

TEST(LifecycleDestroyTest, AnObjectDestroyedFromItsOwnAwakeIsGoneSafely) {
    struct SelfDestroying : Component {
        // Runs inside AddComponent, so the object is gone before that call returns and neither its
        // result nor go may be used afterwards; only the handle is checked.
        void Awake() override { Object::DestroyImmediate(GetGameObject()); }
    };
    TestWorld world;
    GameObject& go = world.Create("x");
    Ref<GameObject> ref(go);
    go.AddComponent<SelfDestroying>();
    EXPECT_FALSE(ref);
    // Runs a frame after the removal, to exercise the update loop once an object has vanished
    // while waking.
    world.Step();
}

}  // namespace
