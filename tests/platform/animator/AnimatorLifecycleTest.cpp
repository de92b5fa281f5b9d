/*
 * Tests an Animator's life around its states: when its behaviours are created, what the engine's
 * frame does to it, what survives being disabled, and what its callbacks may do to it. Recorder
 * behaviours write entries such as A.Enter to one call log shared by all animators, and TakeLog
 * returns the entries and empties it, so each comparison covers what happened since the last one.
 * world.Step runs an engine frame, while Update steps one animator by hand. A trigger that is set
 * has no effect on the state until the next of these.
 */
#include <string>
#include <vector>

#include "AnimatorTestSupport.h"

namespace animator_test {
namespace {

using Log = std::vector<std::string>;

TEST_F(AnimatorTest, BehavioursExistOnceTheControllerIsSetAndAreFoundUnderInactiveRoots) {
    GameObject& root = world.Create("root");
    root.SetActive(false);
    GameObject& middle = world.Create("middle", &root.GetTransform());
    Animator& animator = Make("flow.anim.json", &middle.GetTransform());
    GameObject& other = world.Create("other");
    other.SetActive(false);
    Animator& elsewhere = other.AddComponent<Animator>();
    // Both animators share one controller, but each gets behaviour instances of its own, which the
    // pointer comparison below checks.
    elsewhere.SetController(animator.Controller());

    // One instance per state per Animator; Menu's unregistered class is missing, its recorder is not.
    EXPECT_EQ(animator.Behaviours().size(), 4u);
    EXPECT_EQ(animator.GetBehaviours<Recorder>().size(), 4u);
    EXPECT_NE(animator.GetBehaviour<Recorder>(), elsewhere.GetBehaviour<Recorder>());
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error,
                                      "'Base Layer.Menu' uses the behaviour 'TestNotRegistered', "
                                      "which is not registered; the state runs without it."));

    const auto all = Animator::GetAllBehaviours({&root});
    EXPECT_EQ(all, animator.Behaviours());
    EXPECT_EQ(GetBehavioursInChildren<Recorder>({&root}).size(), 4u);
    // Inactive objects are searched by default; passing false leaves them out, and as the root is
    // inactive nothing remains.
    EXPECT_TRUE(GetBehavioursInChildren<Recorder>({&root}, false).empty());
    EXPECT_EQ(Animator::GetAllBehaviours({&root, &other}).size(), 8u);
    EXPECT_TRUE(CallLog().empty());  // nothing was entered
    world.RunFrames(2);
    EXPECT_TRUE(CallLog().empty());  // inactive ones aren't updated by the engine

    // Manual stepping works on an inactive object; a state whose class is missing runs with the others.
    elsewhere.Update(0);
    elsewhere.SetTrigger("menu");
    elsewhere.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.Enter", "Menu.Enter", "A.Exit"}));
}

TEST_F(AnimatorTest, TheEngineFrameEntersTheDefaultStateAndAdvancesInItsTimeMode) {
    Animator& scaled = Make("timing.anim.json");
    Animator& unscaled = Make("timing.anim.json");
    unscaled.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // The first frame enters the state and doesn't advance it: 0.25 seconds pass, yet the time
    // stays 0.
    world.Step(0.25f);
    EXPECT_EQ(StateName(scaled), "intro");
    EXPECT_FLOAT_EQ(scaled.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0);

    world.Engine().SetTimeScale(0.5f);
    world.Step(0.5f);
    // At half speed a frame of 0.5 seconds counts as 0.25 for the scaled animator and as the full
    // 0.5 for the unscaled one.
    EXPECT_FLOAT_EQ(scaled.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(unscaled.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0.5f);
}

struct KeepCase {
    bool keep;
    const char* stateAfter;
    // Whether the trigger set before disabling is still waiting afterwards.
    bool triggerAfter;
    Log callsAfterEnable;
};

// The animator is brought to B with a trigger left pending, then switched off and on. A reset goes
// back to A, enters it anew and drops the trigger. When state is kept, B goes on with an update
// and no second enter, and the trigger still waits.
TEST_F(AnimatorTest, DisablingResetsToTheDefaultStateUnlessStateIsKept) {
    const KeepCase cases[] = {
        {false, "A", false, {"A.Enter"}},
        {true, "B", true, {"B.Update"}},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.keep ? "keep" : "reset");
        Animator& animator = Make("flow.anim.json");
        animator.SetKeepAnimatorControllerStateOnDisable(c.keep);
        world.Step();
        animator.SetTrigger("next");
        world.Step();
        ASSERT_EQ(StateName(animator), "B");
        animator.SetTrigger("blend");  // nothing out of B reads it
        TakeLog();

        GameObject& go = animator.GetGameObject();
        go.SetActive(false);
        world.RunFrames(3);
        EXPECT_TRUE(CallLog().empty());  // no exit on disable, no updates while off
        go.SetActive(true);
        world.Step();
        EXPECT_EQ(StateName(animator), c.stateAfter);
        // GetBool also reads a trigger: it is true while the trigger is set and not yet used up.
        EXPECT_EQ(animator.GetBool("blend"), c.triggerAfter);
        EXPECT_EQ(TakeLog(), c.callsAfterEnable);
        // Removes this round's animator, which would otherwise go on writing to the shared log in
        // the next round.
        Object::DestroyImmediate(go);
    }
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
    Animator& animator = Make("flow.anim.json");
    animator.Update(0);
    animator.SetTrigger("nope");
    animator.ResetTrigger("nope");
    animator.SetBool("nope", true);
    animator.SetInteger("nope", 1);
    animator.SetFloat("nope", 1);
    EXPECT_FALSE(animator.GetBool("nope"));
    EXPECT_EQ(animator.GetInteger("nope"), 0);
    EXPECT_FLOAT_EQ(animator.GetFloat("nope"), 0);
    // Five setters and three getters, each with one warning.
    EXPECT_EQ(world.Logs().Count(LogLevel::Warning), 8u);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "Parameter 'nope' does not exist."));
    EXPECT_FALSE(animator.HasParameter("nope"));

    // With a hash there is no name to report, so the warning gives the number.
    const int missingHash = Animator::StringToHash("nope");
    animator.SetTrigger(missingHash);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning,
                                      "Parameter 'Hash " + std::to_string(missingHash) + "' does not exist."));

    // An int written to a trigger must not fire it: the update below stays in A, while the proper
    // trigger further down does lead to B.
    animator.SetInteger("next", 3);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "Parameter 'next' is of type trigger, not int."));
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "A");

    animator.SetTrigger(Animator::StringToHash("next"));
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "B");
}

TEST_F(AnimatorTest, WithoutAControllerNothingHappens) {
    GameObject& go = world.Create("bare");
    Animator& animator = go.AddComponent<Animator>();
    animator.Update(0);
    world.Step();
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsValid());
    EXPECT_FALSE(animator.IsInTransition(0));
    // Stepping and asking for state are silent without a controller; setting a parameter is what
    // warns.
    EXPECT_EQ(world.Logs().Count(LogLevel::Warning), 0u);
    animator.SetTrigger("x");
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "Animator is not playing an AnimatorController"));
}

TEST_F(AnimatorTest, CallbacksCannotReenterTheUpdateOrSwapTheController) {
    Animator& animator = Make("flow.anim.json");
    const auto controller = animator.Controller();
    // This runs in the middle of the second update, as B is entered. Both calls must be refused
    // with an error: the time stays 0 although Update(1) was asked for, the log has no extra
    // calls, and the controller is the same as before.
    RecorderOf(animator, "B")->m_onEnter = [&](Animator& a) {
        a.Update(1);
        a.SetController(nullptr);
    };
    animator.Update(0);
    animator.SetTrigger("next");
    animator.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.Enter", "B.Enter", "A.Exit"}));
    EXPECT_EQ(animator.Controller(), controller);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).NormalizedTime(), 0);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "Update was called from inside its own update; ignored."));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "the controller can't be changed from inside its own update"));
}

TEST_F(AnimatorTest, ACallbackTogglingTheObjectResetsTheAnimatorAfterTheUpdate) {
    Animator& animator = Make("flow.anim.json");
    // Switching the object off and on would reset the animator at once, but the update under way
    // is finished first, so A.Exit still follows B.Enter. The reset then leaves no valid state
    // until the next update enters A again.
    RecorderOf(animator, "B")->m_onEnter = [](Animator& a) {
        a.GetGameObject().SetActive(false);
        a.GetGameObject().SetActive(true);
    };
    animator.Update(0);
    animator.SetTrigger("next");
    animator.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.Enter", "B.Enter", "A.Exit"}));
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsValid());
    animator.Update(0);
    EXPECT_EQ(TakeLog(), (Log{"A.Enter"}));
}

TEST_F(AnimatorTest, SettingAnotherControllerRebuildsBehavioursAndStartsOver) {
    Animator& animator = Make("flow.anim.json");
    animator.Update(0);
    Recorder* before = RecorderOf(animator, "A");
    animator.SetController(animator.Controller());  // the same one: nothing changes
    // The same pointer shows that the behaviours were kept, not built again.
    EXPECT_EQ(RecorderOf(animator, "A"), before);
    EXPECT_EQ(StateName(animator), "A");

    animator.SetController(Load("timing.anim.json"));
    EXPECT_TRUE(animator.Behaviours().empty());
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsValid());
    // The new controller's parameters hold their defaults as soon as it is set, before an update
    // has entered a state.
    EXPECT_FLOAT_EQ(animator.GetFloat("rate"), 1);
    animator.Update(0);
    EXPECT_EQ(StateName(animator), "intro");
}

}  // namespace
}  // namespace animator_test
