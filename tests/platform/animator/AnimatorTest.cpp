/*
 * Drives an Animator through small JSON graphs and checks the state it reaches, the callbacks and
 * events it raises and the values its parameters hold. A test builds its animator with Make, calls
 * Update(0) to enter the default state, then alternates parameter changes with Update calls and
 * looks at the result after each step. Expected times follow from clip lengths, exit times and
 * blend lengths in the fixture graphs, so editing a graph shifts the numbers here. State callbacks
 * land in one shared log that TakeLog empties, so each comparison covers only the calls made since
 * the previous one.
 */
#include <functional>
#include <string>
#include <vector>

#include "AnimatorTestSupport.h"

namespace animator_test {
namespace {

using Log = std::vector<std::string>;

// One row of the table: target is both the state expected after hit and the label of the trace.
// Both functions act on the same animator, nearMiss first, so hit has to work from whatever
// nearMiss left set.
struct ConditionCase {
    const char* target;
    std::function<void(Animator&)> nearMiss;  // just short of the condition: no transition
    std::function<void(Animator&)> hit;
};

TEST_F(AnimatorTest, EachConditionKindStartsItsTransitionAndNothingShortOfItDoes) {
    // Near misses sit right beside the value that fires: 2 keeps int_greater in idle and 3 leaves
    // it, 0.5f keeps float_greater and 0.51f leaves it. A row touches a single parameter, so the
    // fixture's defaults must hold idle by themselves or an unrelated transition would win.
    const ConditionCase cases[] = {
        {"trigger",
         [](Animator& a) {
             // A trigger has no value just below a threshold, so its near miss is one withdrawn
             // before an Update could read it.
             a.SetTrigger("go");
             a.ResetTrigger("go");
         },
         [](Animator& a) { a.SetTrigger("go"); }},
        {"int_greater", [](Animator& a) { a.SetInteger("i_gt", 2); }, [](Animator& a) { a.SetInteger("i_gt", 3); }},
        {"int_less", [](Animator& a) { a.SetInteger("i_lt", -2); }, [](Animator& a) { a.SetInteger("i_lt", -3); }},
        {"int_equals", [](Animator& a) { a.SetInteger("i_eq", 4); }, [](Animator& a) { a.SetInteger("i_eq", 5); }},
        {"int_notequal", [](Animator& a) { a.SetInteger("i_ne", 0); }, [](Animator& a) { a.SetInteger("i_ne", 1); }},
        {"bool_if", [](Animator& a) { a.SetBool("b_on", false); }, [](Animator& a) { a.SetBool("b_on", true); }},
        {"bool_ifnot", [](Animator& a) { a.SetBool("b_off", true); }, [](Animator& a) { a.SetBool("b_off", false); }},
        {"float_greater", [](Animator& a) { a.SetFloat("f_gt", 0.5f); },
         [](Animator& a) { a.SetFloat("f_gt", 0.51f); }},
        {"float_less", [](Animator& a) { a.SetFloat("f_lt", -0.5f); }, [](Animator& a) { a.SetFloat("f_lt", -0.51f); }},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.target);
        // A new animator for each row keeps the parameters and the reached state of one case out
        // of the next.
        Animator& animator = Make("conditions.anim.json");
        // Enters idle first, so that the next Update has a current state whose transitions it can
        // test.
        animator.Update(0);
        c.nearMiss(animator);
        animator.Update(0.1f);
        EXPECT_EQ(StateName(animator), "idle");
        c.hit(animator);
        animator.Update(0.1f);
        EXPECT_EQ(StateName(animator), c.target);
    }
    // Checked after the loop because the world, and with it the log, is shared by all rows.
    EXPECT_EQ(world.Logs().Count(LogLevel::Warning), 0u);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesItAndKeptOtherwise) {
    Animator& animator = Make("flow.anim.json");
    // Zero-length steps are enough in the first half: the A→B transition waits for its trigger,
    // not for time.
    animator.Update(0);
    // A→B and B→C both wait for "next": one trigger moves one step.
    animator.SetTrigger("next");
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "B");
    // GetBool also reads triggers: true while one is pending, false once a transition has used it
    // or ResetTrigger has cleared it.
    EXPECT_FALSE(animator.GetBool("next"));
    // A second Update with no new trigger shows that B→C did not get to share the one already
    // spent.
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "B");

    // Nothing out of B reads "blend": it stays set until reset.
    animator.SetTrigger("blend");
    // Two updates with time passing show that a pending trigger neither expires nor is cleared at
    // the end of a frame.
    animator.Update(0.1f);
    animator.Update(0.1f);
    EXPECT_EQ(StateName(animator), "B");
    EXPECT_TRUE(animator.GetBool("blend"));
    animator.ResetTrigger("blend");
    EXPECT_FALSE(animator.GetBool("blend"));
}

TEST_F(AnimatorTest, ATriggerFiredOnEntryMovesOnAtTheNextUpdate) {
    Animator& animator = Make("flow.anim.json");
    // The behaviours exist as soon as Make has set the controller, so the callback can be
    // installed before any state is entered.
    RecorderOf(animator, "B")->m_onEnter = [](Animator& a) { a.SetTrigger("next"); };
    animator.Update(0);
    animator.SetTrigger("next");
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "B");
    // The transition clears its own "next" before OnStateEnter runs. Were it cleared afterwards,
    // the one set inside the callback would be wiped too and B would never move on.
    EXPECT_TRUE(animator.GetBool("next"));
    // B→C is not taken within the update that entered B; one update makes one step here, which
    // also keeps triggers fired on entry from racing through the graph.
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "C");
    // No Update entries appear: a state left at once gets its Exit in place of an Update, and a
    // state just entered gets only its Enter.
    EXPECT_EQ(TakeLog(), (Log{"A.Enter", "B.Enter", "A.Exit", "C.Enter", "B.Exit"}));
}

TEST_F(AnimatorTest, UpdateZeroEntersTheDefaultStateWithoutMovingTime) {
    Animator& animator = Make("flow.anim.json");
    // Setting a controller enters nothing. Until the first Update the layer has no state, its info
    // is invalid and no callback has run.
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsValid());
    // Reads CallLog rather than TakeLog, since nothing needs to be emptied yet.
    EXPECT_TRUE(CallLog().empty());

    animator.Update(0);
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    // IsName accepts the short name and the path with the layer in front; the two hashes below are
    // separate values for those two forms.
    EXPECT_TRUE(info.IsName("A"));
    EXPECT_TRUE(info.IsName("Base Layer.A"));
    EXPECT_FALSE(info.IsName("B"));
    EXPECT_EQ(info.ShortNameHash(), Animator::StringToHash("A"));
    EXPECT_EQ(info.FullPathHash(), Animator::StringToHash("Base Layer.A"));
    EXPECT_FLOAT_EQ(info.NormalizedTime(), 0);
    EXPECT_FLOAT_EQ(info.Length(), 1);
    EXPECT_EQ(TakeLog(), (Log{"A.Enter"}));
    // The recorder's layer starts at -1, so 0 proves that the callback delivered it.
    EXPECT_EQ(RecorderOf(animator, "A")->m_lastLayer, 0);
    EXPECT_TRUE(RecorderOf(animator, "A")->m_lastInfo.IsName("A"));

    // The state is already active now, so the same zero step gives an Update callback instead of
    // an Enter, and time still stands at 0.
    animator.Update(0);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0);
    EXPECT_EQ(TakeLog(), (Log{"A.Update"}));
}

TEST_F(AnimatorTest, DuringABlendTheNextStateEntersFirstBothUpdateAndThePreviousLeavesAtTheEnd) {
    Animator& animator = Make("flow.anim.json");
    animator.Update(0);
    animator.SetTrigger("blend");  // A→B over 0.5 s
    // The update that starts the blend adds none of its 0.25 s to it. Blend time after the three
    // updates is 0, 0.25 and 0.5, which is why a 0.5 s blend ends in the third and not in the
    // second.
    animator.Update(0.25f);
    // A was active before this update and still is, so it is updated too.
    EXPECT_EQ(TakeLog(), (Log{"A.Enter", "B.Enter", "A.Update"}));
    EXPECT_TRUE(animator.IsInTransition(0));
    // While blending, the state being left still counts as the current one and the target sits in
    // the next slot. Code that asks for the current state sees the target only after the blend.
    EXPECT_EQ(StateName(animator), "A");
    EXPECT_EQ(StateName(animator, true), "B");

    animator.Update(0.25f);
    // With both active, the current state is updated before the next one.
    EXPECT_EQ(TakeLog(), (Log{"A.Update", "B.Update"}));
    EXPECT_TRUE(animator.IsInTransition(0));

    animator.Update(0.25f);
    // On the last step A gets its Exit instead of an Update, ahead of B's Update.
    EXPECT_EQ(TakeLog(), (Log{"A.Exit", "B.Update"}));
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(StateName(animator), "B");
    // B has moved from the next slot to the current one, which leaves the next slot empty.
    EXPECT_FALSE(animator.GetNextAnimatorStateInfo(0).IsValid());
    // B's own clock ran during the blend: it entered at 0 and then took two steps of 0.25 s, which
    // gives 0.5 for a one-second clip.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0.5f);
    EXPECT_TRUE(RecorderOf(animator, "A")->m_lastInfo.IsName("A"));  // the exit reports the state left
}

TEST_F(AnimatorTest, AZeroLengthTransitionEntersTheNextThenLeavesThePreviousInOneUpdate) {
    Animator& animator = Make("flow.anim.json");
    animator.Update(0);
    animator.SetTrigger("next");
    // Unlike a timed blend, the whole change happens inside this call, so A gets no Update and
    // IsInTransition is never seen as true from outside.
    animator.Update(0.25f);
    EXPECT_EQ(TakeLog(), (Log{"A.Enter", "B.Enter", "A.Exit"}));
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(StateName(animator), "B");
    // The 0.25 s of this update are not handed on to B, which starts at its beginning.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0);
}

TEST_F(AnimatorTest, AnyStateTransitionsGoToSelfOnlyWhenAllowed) {
    Animator& animator = Make("flow.anim.json");
    animator.Update(0);
    animator.SetTrigger("next");
    animator.Update(0);
    animator.SetTrigger("menu");
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "Menu");
    // Drops the entries for A, B and the first entry into Menu, so the checks below see only what
    // happens while Menu is current.
    TakeLog();

    // The "menu" transition leads to the state that is already current and does not allow that, so
    // Menu is merely updated.
    animator.SetTrigger("menu");
    animator.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"Menu.Update"}));
    EXPECT_TRUE(animator.GetBool("menu"));  // no transition used it

    animator.SetTrigger("again");
    animator.Update(0);
    // Going to self is a real transition with the usual order, so the same behaviour receives its
    // second Enter before the Exit of its first stay. A behaviour that pairs the two must cope
    // with that.
    EXPECT_EQ(TakeLog(), (Log{"Menu.Enter", "Menu.Exit"}));
    EXPECT_EQ(StateName(animator), "Menu");
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionUntilNormalisedTimeReachesIt) {
    Animator& animator = Make("timing.anim.json");
    animator.Update(0);
    animator.Update(0.5f);
    // 0.5 + 0.49 = 0.99 stays short of the exit time at 1, and 0.02 more makes 1.01. The steps
    // straddle the limit rather than land on it, so rounding cannot decide the result.
    animator.Update(0.49f);
    EXPECT_EQ(StateName(animator), "intro");
    animator.Update(0.02f);
    EXPECT_EQ(StateName(animator), "loop");

    // gated (2 s clip) → end needs "ready" and exit time 0.5, i.e. one second in.
    animator.SetTrigger("leave");
    animator.Update(0);
    ASSERT_EQ(StateName(animator), "gated");
    animator.SetBool("ready", true);
    // 0.5 s of a 2 s clip is 0.25, below the exit time of 0.5: the condition holds but the time
    // does not.
    animator.Update(0.5f);
    EXPECT_FALSE(animator.IsInTransition(0));
    animator.SetBool("ready", false);
    // 1.25 s is 0.625, past the exit time, but now the condition is false, so passing the exit
    // time alone starts nothing.
    animator.Update(0.75f);
    EXPECT_FALSE(animator.IsInTransition(0));
    animator.SetBool("ready", true);
    // Both hold now. No time passes in this step, so the exit time counts as reached from then on
    // and need not be crossed in the very update that finds the condition true.
    animator.Update(0);
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_EQ(StateName(animator, true), "end");
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroFreezesIt) {
    Animator& animator = Make("timing.anim.json");
    // Set before the first Update to show that a frozen animator still enters its default state.
    animator.SetSpeed(0);
    animator.Update(0);
    animator.Update(5);
    EXPECT_EQ(StateName(animator), "intro");
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0);

    // 0.25 s at speed 2 moves the one-second intro by 0.5; the second such step brings it to 1.0,
    // its exit time, and on to loop.
    animator.SetSpeed(2);
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0.5f);
    animator.Update(0.25f);
    EXPECT_EQ(StateName(animator), "loop");

    // The state's own multiplier parameter stacks on the Animator's speed.
    animator.SetFloat("rate", 0.5f);
    // 0.25 s × 2 × 0.5 = 0.25 s of clip time, starting from 0 because loop was entered by the
    // previous update.
    animator.Update(0.25f);
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.NormalizedTime(), 0.25f);
    // Speed() gives the state's own factor only; the Animator's 2 is not multiplied in.
    EXPECT_FLOAT_EQ(info.Speed(), 0.5f);
    EXPECT_TRUE(info.Loop());
}

// Stands for a game component on the animated object: it receives events through the interface,
// without subscribing, and keeps the function names in order of arrival.
class EventSink : public Component, public IAnimationEventReceiver {
public:
    void OnAnimationEvent(const AnimationEventData& event) override { received.push_back(event.functionName); }
    std::vector<std::string> received;
};

TEST_F(AnimatorTest, EventsFireOncePerCrossingAndOncePerLoop) {
    Animator& animator = Make("timing.anim.json");
    // Added after the controller was set and still reached, so receivers may join an object whose
    // animator is already prepared.
    EventSink& sink = animator.GetGameObject().AddComponent<EventSink>();
    std::vector<AnimationEventData> raised;
    // The subscription lasts as long as this connection. It is declared after raised, which its
    // callback captures by reference, and is therefore destroyed before it.
    Connection connection = animator.AnimationEvent().Subscribe([&](const AnimationEventData& e) {
        raised.push_back(e);
        // For the first event raised holds 1 and the sink 0, so 0 + 1 matches; had the components
        // been called first, the sink would already hold 1.
        EXPECT_EQ(sink.received.size() + 1, raised.size());  // the event first, then the components
    });

    animator.Update(0);
    animator.Update(1.0f);  // crosses the intro's 0.8 and leaves it at its exit time
    // Stops the test here if nothing arrived, because the lines below index into raised.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].functionName, "IntroLate");
    EXPECT_FLOAT_EQ(raised[0].time, 0.8f);
    EXPECT_EQ(raised[0].intParameter, 7);
    EXPECT_FLOAT_EQ(raised[0].floatParameter, 1.5f);
    EXPECT_EQ(raised[0].stringParameter, "x");
    ASSERT_EQ(StateName(animator), "loop");

    // Three loops of a looping clip with an event at 0.5, in frames; then three more in one update.
    for (int i = 0; i < 180; ++i) animator.Update(1.0f / 60.0f);
    EXPECT_EQ(raised.size(), 4u);
    // One step over three whole loops must raise the event for every loop passed, not once for the
    // update: 4 + 3 = 7.
    animator.Update(3.0f);
    EXPECT_EQ(raised.size(), 7u);
    EXPECT_EQ(sink.received, (std::vector<std::string>{"IntroLate", "Step", "Step", "Step", "Step", "Step", "Step"}));
}

TEST_F(AnimatorTest, AStateLeftBeforeAnEventsTimeNeverFiresIt) {
    Animator& animator = Make("timing.anim.json");
    int count = 0;
    Connection connection = animator.AnimationEvent().Subscribe([&](const AnimationEventData&) { ++count; });
    animator.Update(0);
    animator.Update(0.5f);
    animator.SetTrigger("leave");  // intro → end, before the event at 0.8
    animator.Update(0);
    ASSERT_EQ(StateName(animator), "end");
    // Moves well beyond the point where the intro's event would have come, to show that it is not
    // still waiting to be raised.
    animator.Update(2.0f);
    EXPECT_EQ(count, 0);
}

TEST_F(AnimatorTest, FloatTracksDriveTheirParameterAndBlendDuringATransition) {
    Animator& animator = Make("timing.anim.json");
    animator.Update(0);
    animator.Update(1.0f);
    ASSERT_EQ(StateName(animator), "loop");  // "weight" goes 0 → 10 over each loop
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(animator.GetFloat("weight"), 2.5f);
    // 0.25 s plus a full second wraps round to the same place in the loop, so the track gives 2.5
    // again rather than 12.5.
    animator.Update(1.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("weight"), 2.5f);

    // gated has no track: the parameter is free again.
    animator.SetTrigger("leave");
    animator.Update(0);
    // Set while gated is the current state and read back after an Update, since a state with a
    // track would overwrite it there.
    animator.SetFloat("weight", 99);
    animator.Update(0.1f);
    EXPECT_FLOAT_EQ(animator.GetFloat("weight"), 99);

    // gated → end (constant 20) blends over 1 s; the side without a track counts as the default 0.
    animator.SetBool("ready", true);
    // gated is now at 0.1 + 1.0 = 1.1 s of 2 s, or 0.55, past its exit time of 0.5, so the blend
    // starts in this update.
    animator.Update(1.0f);
    ASSERT_TRUE(animator.IsInTransition(0));
    // At the start of the blend the target's share is still 0 and the trackless side counts as 0.
    // The 99 set by hand is lost from the moment a track takes part.
    EXPECT_FLOAT_EQ(animator.GetFloat("weight"), 0);
    animator.Update(0.5f);
    // Halfway through the blend: 0 × 0.5 + 20 × 0.5 = 10.
    EXPECT_FLOAT_EQ(animator.GetFloat("weight"), 10);
    animator.Update(0.5f);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_FLOAT_EQ(animator.GetFloat("weight"), 20);
}

TEST_F(AnimatorTest, LayersRunIndependentlyAndHigherOnesBlendTheirTracksByWeight) {
    Animator& animator = Make("layers.anim.json");
    ASSERT_EQ(animator.LayerCount(), 2);
    EXPECT_EQ(animator.GetLayerIndex("Upper"), 1);
    animator.Update(0);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("Upper.calm"));

    // One trigger, read by both layers in the same update.
    animator.SetTrigger("go");
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "run");
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("wave"));
    // The trigger is cleared only after both layers have seen it. Clearing it when the base layer
    // used it would leave the upper layer in calm.
    EXPECT_FALSE(animator.GetBool("go"));
    // The upper value is mixed in by its weight, not added: 2 × 0.5 + 10 × 0.5 = 6.
    EXPECT_FLOAT_EQ(animator.GetFloat("arm"), 6);  // 2 under, 10 over at weight 0.5

    animator.SetLayerWeight(1, 0);
    animator.SetLayerWeight(0, 0.25f);  // the base layer always counts fully
    animator.Update(0);
    // With weight 0 the upper layer leaves the base value of 2 untouched, and the 0.25 given to
    // the base layer does not scale it down to 0.5.
    EXPECT_FLOAT_EQ(animator.GetFloat("arm"), 2);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(0), 1);

    // Two layers mean indices 0 and 1. A layer out of range gives an invalid info and a warning
    // instead of a failure.
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(2).IsValid());
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "Invalid Layer Index '2'"));
}

TEST_F(AnimatorTest, TheExampleGraphOpensClosesAndOpensInstantly) {
    // Has to come before Make, because the graph's behaviours are created while the animator is
    // set up.
    StateMachineBehaviourRegistry::Register("ExampleShownState", [] { return std::make_unique<Recorder>("Shown"); });
    Animator& animator = Make("example.anim.json");
    std::vector<std::string> events;
    Connection connection =
        animator.AnimationEvent().Subscribe([&](const AnimationEventData& e) { events.push_back(e.functionName); });

    animator.Update(0);
    EXPECT_EQ(StateName(animator), "hidden");
    animator.SetTrigger("Open");
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "opening");
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsTag("moving"));
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(animator.GetFloat("alpha"), 0.5f);
    // One update both raises the event at the end of the opening clip and starts the blend into
    // shown.
    animator.Update(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"OnOpenFinished"}));
    EXPECT_TRUE(animator.IsInTransition(0));
    animator.Update(0.1f);
    EXPECT_EQ(StateName(animator), "shown");

    animator.SetTrigger("Close");
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "hidden");
    animator.SetBool("use_instance", true);
    // With use_instance set, the same trigger leads from hidden to shown in one update, without
    // passing through opening.
    animator.SetTrigger("Open");
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "shown");
    // The first Enter comes when the blend out of opening starts and the Update from the step that
    // ends it. Close gives the Exit, and the instant opening the last Enter.
    EXPECT_EQ(TakeLog(), (Log{"Shown.Enter", "Shown.Update", "Shown.Exit", "Shown.Enter"}));
    // Registration goes through static calls and would otherwise outlast this test and its world.
    StateMachineBehaviourRegistry::Unregister("ExampleShownState");
}

}  // namespace
}  // namespace animator_test
