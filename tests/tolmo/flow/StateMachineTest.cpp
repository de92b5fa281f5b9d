// The seam between the state machine and the flow: dispatch of state entries by type, the proxy's record of
// the current and previous state, and a state's hooks and request handlers over its entries and exits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/StateMachineBehaviour.h"
#include "support/Checks.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/LevelStates.h"

namespace {

using namespace Tolmo::GameCore::Gameplay;
using Listener = BaseGameStateEvent::Listener;

// Adds nothing to its base; it gives the dispatch a dynamic type that differs from the subscribed
// key and still derives from it.
class CustomLevelFailState : public LevelFailState {};

// Collects the names of the listeners called, as (object, member function) listeners.
struct Probe {
    // Not owned: the log must outlive the probe and the listeners that point to it, so tests
    // declare it first.
    std::vector<std::string>* log;
    std::string name;
    void Heard(BaseGameState&) { log->push_back(name); }
};

// The entry listeners of a proxy, dispatched the only way there is: a state reporting its entry.
struct EntryDispatch {
    // The proxy must be declared before event, because members are initialised in declaration
    // order and event refers into it.
    StateManagerProxy proxy;
    BaseGameStateEvent& event = proxy.StateEnterSubscribers();
    void Enter(BaseGameState& state) { static_cast<IGameStateListener&>(proxy).OnStateEnter(state); }
};

// heard is the complete expected log in call order, so an additional, missing or misplaced call
// fails the case.
struct DispatchCase {
    const char* entered;
    std::vector<std::string> heard;
};
// GoogleTest finds this overload through the argument's namespace and prints the entered state's
// name instead of the raw bytes of the parameter.
void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.entered;
}

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// Subscribing without a type uses the base state as key and hears all four states here.
// CustomLevelFailState also matches the LevelFailState key, which gives "all", "fail" in the order
// the keys were subscribed.
TEST_P(DispatchTest, ListenersHearStatesOfTheirTypeAndSubtypesInKeyOrder) {
    std::vector<std::string> log;
    Probe all{&log, "all"}, fail{&log, "fail"}, sub{&log, "sub"};
    EntryDispatch dispatch;
    BaseGameStateEvent& event = dispatch.event;
    event.Subscribe(Listener(&all, &Probe::Heard));
    event.Subscribe<LevelFailState>(Listener(&fail, &Probe::Heard));
    event.Subscribe<SubLevelStartState>(Listener(&sub, &Probe::Heard));

    LevelFailState levelFail;
    CustomLevelFailState customFail;
    LevelCompleteState levelComplete;
    SubLevelStartState subLevelStart;
    // The names let the parameters stay plain strings while the states live in the test body. The
    // lookup uses at(), which throws on an unknown name instead of yielding a null state.
    const std::map<std::string, BaseGameState*> states{{"LevelFailState", &levelFail},
                                                       {"CustomLevelFailState", &customFail},
                                                       {"LevelCompleteState", &levelComplete},
                                                       {"SubLevelStartState", &subLevelStart}};
    dispatch.Enter(*states.at(GetParam().entered));
    EXPECT_EQ(log, GetParam().heard);
}

// The last argument names each case after its entered state; GoogleTest requires these suffixes to
// be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(States, DispatchTest,
                         ::testing::Values(DispatchCase{"LevelFailState", {"all", "fail"}},
                                           DispatchCase{"CustomLevelFailState", {"all", "fail"}},
                                           DispatchCase{"LevelCompleteState", {"all"}},
                                           DispatchCase{"SubLevelStartState", {"all", "sub"}}),
                         [](const auto& info) { return std::string(info.param.entered); });

TEST(BaseGameStateEventTest, KeysKeepTheOrderTheyWereFirstUsedIn) {
    std::vector<std::string> log;
    Probe all{&log, "all"}, sub{&log, "sub"};
    EntryDispatch dispatch;
    BaseGameStateEvent& event = dispatch.event;
    event.Subscribe<SubLevelStartState>(Listener(&sub, &Probe::Heard));
    event.Subscribe(Listener(&all, &Probe::Heard));
    // The key already exists, so this listener joins its list instead of going to the end. The
    // result is "sub", "sub", "all" and not "sub", "all", "sub".
    event.Subscribe<SubLevelStartState>(Listener(&sub, &Probe::Heard));
    SubLevelStartState state;
    dispatch.Enter(state);
    EXPECT_EQ(log, (std::vector<std::string>{"sub", "sub", "all"}));
}

TEST(BaseGameStateEventTest, EqualListenersAreCountedAndRemovedOneAtATime) {
    std::vector<std::string> log;
    Probe probe{&log, "p"}, other{&log, "o"};
    EntryDispatch dispatch;
    BaseGameStateEvent& event = dispatch.event;
    EXPECT_FALSE(event.Unsubscribe(Listener(&probe, &Probe::Heard))) << "unknown key";
    event.Subscribe(Listener(&probe, &Probe::Heard));
    // An equal listener is added again, not merged, so a single entry writes two lines.
    event.Subscribe(Listener(&probe, &Probe::Heard));
    LevelCompleteState state;
    dispatch.Enter(state);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(event.Unsubscribe(Listener(&other, &Probe::Heard))) << "not in the list";
    // Removal looks only under the given key, even though the same listener is subscribed under
    // the base key.
    EXPECT_FALSE(event.Unsubscribe<LevelFailState>(Listener(&probe, &Probe::Heard))) << "another key";
    // Takes away one of the two equal subscriptions; the next dispatch therefore still writes one
    // line.
    EXPECT_TRUE(event.Unsubscribe(Listener(&probe, &Probe::Heard)));
    log.clear();
    dispatch.Enter(state);
    EXPECT_EQ(log.size(), 1u);

    Listener callable([&](BaseGameState&) { log.push_back("callable"); });
    event.Subscribe(callable);
    // Two separately made callables are never equal, so whoever subscribes a lambda has to keep
    // the Listener to be able to remove it.
    EXPECT_FALSE(event.Unsubscribe(Listener([](BaseGameState&) {}))) << "a callable equals only its copies";
    EXPECT_TRUE(event.Unsubscribe(callable));
}

TEST(BaseGameStateEventTest, ChangesDuringADispatchCountFromTheNextOne) {
    EntryDispatch dispatch;
    BaseGameStateEvent& event = dispatch.event;
    std::vector<std::string> log;
    Listener late([&](BaseGameState&) { log.push_back("late"); });
    // The lambda needs the very listener that wraps it, which does not exist while the lambda is
    // being written. The optional is captured by reference and filled before the first dispatch
    // reads it.
    std::optional<Listener> self;
    self.emplace([&](BaseGameState&) {
        log.push_back("self");
        // The listener removes itself while it is running, and the next line still reads its
        // captured references. The dispatch must therefore keep the called listener alive after
        // its removal and must not skip "after".
        event.Unsubscribe(*self);
        event.Subscribe<LevelCompleteState>(late);
    });
    event.Subscribe(*self);
    event.Subscribe(Listener([&](BaseGameState&) { log.push_back("after"); }));
    LevelCompleteState state;
    dispatch.Enter(state);
    // late was subscribed under a key that matches this state, yet it stays silent until the next
    // dispatch.
    EXPECT_EQ(log, (std::vector<std::string>{"self", "after"}));
    log.clear();
    dispatch.Enter(state);
    // "late" comes last because its key, LevelCompleteState, was first used after the base key.
    EXPECT_EQ(log, (std::vector<std::string>{"after", "late"}));
}

TEST(StateManagerProxyTest, RecordsCurrentAndPreviousStateWhicheverOrderASwitchIsReportedIn) {
    StateManagerProxy proxy;
    IGameStateListener& listener = proxy;
    LevelStartState a;
    SubLevelStartState b;
    listener.OnStateEnter(a);
    listener.OnStateEnter(b);  // the engine enters the next state first
    // Leaving a state that is no longer the current one must not clear the current one; otherwise
    // b would be lost right after it was entered.
    listener.OnStateExit(a);
    EXPECT_EQ(proxy.CurrentState(), &b);
    EXPECT_EQ(proxy.PreviewState(), &a);
    // Leaving the current state with no successor entered leaves nothing current.
    listener.OnStateExit(b);
    EXPECT_EQ(proxy.CurrentState(), nullptr);
    listener.OnStateExit(a);  // left again with nothing current
    EXPECT_EQ(proxy.CurrentState(), nullptr);
    EXPECT_EQ(proxy.PreviewState(), &a);
}

// ---- states on a state machine ----

std::vector<std::string>* g_log = nullptr;

// Writes each hook and request it receives to g_log as its name and the event. The request
// handlers replace those of the base without firing a trigger, so a request raised in a test never
// moves the graph.
class RecorderState : public BaseGameState {
protected:
    // The base call binds the state machine that SetTrigger later needs; an override that leaves
    // it out ends in the checked failure tested further down.
    void OnInit(platform::engine::Animator& stateMachine) override {
        BaseGameState::OnInit(stateMachine);
        Note("init");
    }
    void OnEnter() override { Note("enter"); }
    void OnExit() override { Note("exit"); }
    void OnStateComplete() override { Note("complete"); }
    void OnLevelComplete() override { Note("level complete"); }
    void OnLevelRestart() override { Note("restart"); }
    void OnReturnToMenu() override { Note("menu"); }
    virtual std::string Name() const = 0;

private:
    void Note(const std::string& what) const {
        // g_log is set only while a StateLifecycleTest exists; outside that time notes are
        // dropped.
        if (g_log) g_log->push_back(Name() + " " + what);
    }
};
class RecorderA final : public RecorderState {
    std::string Name() const override { return "A"; }
};
class RecorderB final : public RecorderState {
    std::string Name() const override { return "B"; }
};
// The sub-level start state without a level to show: it only notes the losses it hears.
class FailListener final : public SubLevelStartState {
protected:
    void LoadLevel() override {}
    // Replaces the inherited handler, so a completion reaching this state fires nothing into the
    // two-state graph.
    void OnLevelComplete() override {}
    void OnLevelFail() override {
        if (g_log) g_log->push_back("fail heard");
    }
};

// A (the given behaviour) blends into B (a recorder) on "blend" and comes back on "back".
std::shared_ptr<const platform::engine::AnimatorController> TwoStateGraph(
    const std::string& first = "FlowTestRecorderA") {
    // The duration of 0.5 on the way to B opens a window in which both states are active. The way
    // back gives no duration, and the tests take a single step for it.
    auto graph = nlohmann::json::parse(R"({
      "parameters": [{"name": "blend", "type": "trigger"}, {"name": "back", "type": "trigger"}],
      "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "behaviours": []},
        {"name": "B", "behaviours": ["FlowTestRecorderB"]}],
       "transitions": [
        {"from": "A", "to": "B", "conditions": [{"parameter": "blend", "mode": "If"}], "duration": 0.5},
        {"from": "B", "to": "A", "conditions": [{"parameter": "back", "mode": "If"}]}]}]})");
    // Fills state "A", found by its position as the first entry, so the order of the states in the
    // text above matters.
    graph["layers"][0]["states"][0]["behaviours"].push_back(first);
    return platform::engine::AnimatorController::FromJson(graph).controller;
}

class StateLifecycleTest : public flow_testing::FlowFixture {
protected:
    // The behaviours must be registered before StartFlow, because the graphs refer to them by
    // name. The listeners are also in place by then and so catch the entry into the first state.
    StateLifecycleTest() {
        g_log = &log;
        platform::engine::StateMachineBehaviourRegistry::Register<RecorderA>("FlowTestRecorderA");
        platform::engine::StateMachineBehaviourRegistry::Register<RecorderB>("FlowTestRecorderB");
        platform::engine::StateMachineBehaviourRegistry::Register<FailListener>("FlowTestFailListener");
        // StateName gives the class, the recorder gives its short name: "RecorderA entered" comes
        // from this listener, "A enter" from the state's own hook.
        proxy->StateEnterSubscribers().Subscribe(
            Listener([this](BaseGameState& s) { log.push_back(StateManagerProxy::StateName(s) + " entered"); }));
        proxy->StateExitSubscribers().Subscribe(
            Listener([this](BaseGameState& s) { log.push_back(StateManagerProxy::StateName(s) + " left"); }));
    }
    // Runs before log and the fixture base are destroyed, so a state that still notes something
    // during that teardown finds null and not a dangling pointer.
    ~StateLifecycleTest() override { g_log = nullptr; }
    std::vector<std::string> log;
};

TEST_F(StateLifecycleTest, HooksRunAroundTheListenersAndInitOnlyOnce) {
    StartFlow(TwoStateGraph());
    // On entry the state's own OnEnter runs before the listeners; on exit the order is reversed,
    // as checked at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"A init", "A enter", "RecorderA entered"}));
    for (int round = 0; round < 2; ++round) {
        stateMachine->SetTrigger("blend");
        // 0.6 s outlasts the blend of 0.5 s, so A has been left before "back" is fired. A is thus
        // entered three times: once at the start and once per round.
        world.Advance(0.6);
        stateMachine->SetTrigger("back");
        world.Step();
    }
    const auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
    EXPECT_EQ(count("A init"), 1);
    EXPECT_EQ(count("A enter"), 3);
    EXPECT_EQ(count("B init"), 1);
    // Finds the first time A was left; the line after it shows what ran next.
    const auto left = std::find(log.begin(), log.end(), "RecorderA left");
    ASSERT_NE(left, log.end());
    EXPECT_EQ(*(left + 1), "A exit") << "exit listeners run before the state's own OnExit";
}

TEST_F(StateLifecycleTest, RequestsReachTheStatesActiveWhenRaised) {
    StartFlow(TwoStateGraph());
    log.clear();
    // The recorders do not override OnLevelFail, so a line in the log would mean that the base
    // state reacts to a loss.
    proxy->OnLevelFail();  // no state handles a loss by itself
    EXPECT_TRUE(log.empty());

    stateMachine->SetTrigger("blend");
    world.Step();  // a blend of 0.5 s: both states are active
    ASSERT_TRUE(stateMachine->IsInTransition(0));
    log.clear();
    proxy->OnLevelComplete();
    // During a blend a request goes to both states, the one entered earlier first. A handler that
    // fires a trigger can therefore run in the state being left.
    EXPECT_EQ(log, (std::vector<std::string>{"A level complete", "B level complete"}));

    world.Advance(0.6);
    log.clear();
    // The log was cleared after the blend ended, so only the handlers' lines remain, and A's
    // absence shows that its exit disconnected it.
    proxy->OnStateComplete();
    proxy->OnLevelRestart();
    proxy->OnReturnToMenu();
    EXPECT_EQ(log, (std::vector<std::string>{"B complete", "B restart", "B menu"})) << "A has left";
}

// B has no handler for a loss, so the log shows the connection of A alone. The second round enters
// A again: a connection left over from the first would give two lines.
TEST_F(StateLifecycleTest, ALossIsHeardOnlyWhileTheSubLevelStateIsActive) {
    StartFlow(TwoStateGraph("FlowTestFailListener"));
    for (int round = 0; round < 2; ++round) {
        log.clear();
        proxy->OnLevelFail();
        EXPECT_EQ(log, (std::vector<std::string>{"fail heard"})) << "once, however often the state was entered";
        stateMachine->SetTrigger("blend");
        world.Advance(0.6);
        log.clear();
        proxy->OnLevelFail();
        EXPECT_TRUE(log.empty()) << "the state was left";
        stateMachine->SetTrigger("back");
        world.Step();
    }
}

TEST_F(StateLifecycleTest, StatesDestroyedWhileActiveHearNothingMoreAndAreForgotten) {
    StartFlow(TwoStateGraph("FlowTestFailListener"));
    stateMachine->SetTrigger("blend");
    world.Step();  // both active: the sub-level state and a recorder
    ASSERT_TRUE(stateMachine->IsInTransition(0));
    // Unlike an exit, this ends the states while the proxy lives on, so the requests below would
    // reach destroyed objects if a connection remained.
    DestroyFlow();  // no exit is reported: the states' connections go with them
    log.clear();
    proxy->OnStateComplete();
    proxy->OnLevelComplete();
    proxy->OnLevelRestart();
    proxy->OnReturnToMenu();
    proxy->OnLevelFail();
    EXPECT_TRUE(log.empty());
    // Both pointers were set during the blend, B as current and A as previous. The proxy has to
    // drop them when the states die, or they would dangle.
    EXPECT_EQ(proxy->CurrentState(), nullptr);
    EXPECT_EQ(proxy->PreviewState(), nullptr);
}

// A wiring fault is loud: a state that fires into the graph with no state machine bound (an OnInit
// override that skipped the base), or a state entered before it was injected.
class UnboundState final : public BaseGameState {
protected:
    // Skips the base call on purpose, which leaves the state without a bound state machine.
    void OnInit(platform::engine::Animator&) override {}
    void OnEnter() override { SetTrigger("OnNext"); }
};

TEST_F(StateLifecycleTest, FiringWithoutABoundStateMachineIsACheckedFailure) {
    // Registered here because the fixture's constructor registers only the recorders and the fail
    // listener.
    platform::engine::StateMachineBehaviourRegistry::Register<UnboundState>("FlowTestUnboundState");
    const auto graph = platform::engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "OnNext", "type": "trigger"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "U", "behaviours": ["FlowTestUnboundState"]}]}]})"))
                           .controller;
    // The graph has a single state, which is entered at the start and fires at once, so the check
    // fails inside StartFlow. Its message names the state's class.
    EXPECT_CHECK_FAILS(world.Logs(), StartFlow(graph), "no state machine bound to UnboundState");
}

// Uses a plain world without the flow fixture and creates the state directly, so nothing has
// injected its dependencies when OnStateEnter is called.
TEST(BaseGameStateTest, EnteringAStateThatWasNeverInjectedIsACheckedFailure) {
    testing_support::TestWorld world;
    auto& object = platform::engine::GameObject::Create("Flow");
    auto& animator = object.AddComponent<platform::engine::Animator>();
    LevelStartState state;
    platform::engine::AnimatorStateInfo info;
    EXPECT_CHECK_FAILS(world.Logs(), state.OnStateEnter(animator, info, 0), "LevelStartState reached by its state");
}

}  // namespace
