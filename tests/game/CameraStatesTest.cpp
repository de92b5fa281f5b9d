// The camera-state machine of a level: the triggers the player and the level set switch the live camera,
// the gates camera frames the cards and the player only while their phase runs, and the small state
// behaviours of the characters' graphs.
#include <gtest/gtest.h>

#include <functional>

#include "game/GameTypes.h"
#include "game/LevelFixture.h"
#include "game/camera/CameraStates.h"
#include "game/gates/GatesPlatform.h"
#include "game/generation/LevelFile.h"
#include "game/phases/Aiming.h"
#include "game/pickups/BudgetObject.h"
#include "game/player/PersonMesh.h"
#include "game/player/PlayerMovement.h"
#include "game/template/TweenAnimation.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Renderer.h"
#include "support/Checks.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using platform::engine::GameObject;

// A phase that ends when the test says so.
class TestAiming final : public Aiming {
public:
    // Keeps the platform that started the phase, so that a test can compare it with the level's
    // gates.
    void OnStartPhase(PlatformBase& platformBase, Player&) override { platform = &platformBase; }
    void End() { OnEndPhase(); }
    PlatformBase* platform = nullptr;

protected:
    // Finishes at once without a shot, so the phase stays open until the test calls End().
    platform::engine::Routine ShotCoroutine() override { co_return; }
    void CreateMoney() override {}
};

// Shows a generated level with one gates piece between two roads and gives the player a phase that
// the test itself can end. The raw pointers below belong to the shown level and are valid only
// while their objects live.
class CameraStatesTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The inline template below names its component by this string, so the type is registered
        // before anything is made from the template.
        platform::assets::ComponentFactoryRegistry::Register(
            "TestAiming", [](GameObject& object, const nlohmann::json&) { object.AddComponent<TestAiming>(); });
        platform::assets::AssetEntry phase;
        phase.name = "TestPhase";
        phase.type = platform::assets::AssetType::ObjectTemplate;
        phase.source = platform::assets::AssetSource::Inline;
        phase.data = {{"components", {{{"type", "TestAiming"}}}}};
        ASSERT_EQ(platform::assets::AssetSystem::Instance().Catalog().Add(phase), "");
        // Replaces the whole list of phase prefabs with this one, so the phase that RunIntoGates
        // looks for is a TestAiming whichever entry the player picks.
        ThePlayer().m_shooterPhasePrefab = {platform::assets::AssetReference("TestPhase")};

        auto generated = GenerateLevelFile({"Road", "Gates", "Road", "Finish"}, 11, [&] { world.Step(); });
        ASSERT_TRUE(generated.level) << generated.error;
        ASSERT_NE(ShowLevelDescription(*generated.level), nullptr);
        // A few frames pass before the lookups, so that the new level's components have had time
        // to set themselves up.
        world.RunFrames(3);
        manager = level->GetCameraStatesManager();
        ASSERT_NE(manager, nullptr);
        gates = level->GetGameObject().GetComponentInChildren<GatesPlatform>();
        shooter = level->GetGameObject().GetComponentInChildren<ShooterPhaseCameraState>();
    }

    // Asks layer 0 of the animator that the camera triggers drive; the tests use the states
    // "Follow", "Shooter" and "Result".
    bool InState(const char* state) const {
        return manager->CameraStatesAnimator()->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    // The cameras are looked up by name below the manager's own object. The result of Find is used
    // unchecked, so the name must exist.
    platform::camera::VirtualCamera* Camera(const char* name) const {
        return manager->GetTransform().Find(name)->GetGameObject().GetComponent<platform::camera::VirtualCamera>();
    }
    // Runs into the gates with this money; the phase object once it exists.
    TestAiming* RunIntoGates(int money) {
        // The sub-level start sets the player running; the money is set after it, so nothing done
        // on entry can replace the amount the test asked for.
        EnterSubLevelStart();
        ThePlayer().ResetMoney(money);
        // Budget objects on the way would change the money: the test keeps it.
        for (auto* budget : level->GetGameObject().GetComponentsInChildren<BudgetObject>()) {
            budget->GetGameObject().SetActive(false);
        }
        // The lights taking their reached colour is the sign that the player has arrived. The
        // result of the wait is not looked at here: a run that never arrives has no phase object,
        // which the callers' ASSERT_NE on the returned pointer reports.
        world.RunUntil([&] { return gates->LightsColor() == gates->m_lightsReachedColor; }, 600);
        world.RunFrames(3);
        // The phase object hangs below the player's mesh, not below the gates, so the search
        // starts there.
        return ThePlayer().GetPersonMesh()->GetGameObject().GetComponentInChildren<TestAiming>();
    }

    CameraStatesManager* manager = nullptr;
    GatesPlatform* gates = nullptr;
    ShooterPhaseCameraState* shooter = nullptr;
};

TEST_F(CameraStatesTest, TheCameraStatesGiveTheirCamerasThePlayerOnceItIsReady) {
    EXPECT_EQ(Camera("FollowCamera")->Follow(), &ThePlayer().GetTransform());
    EXPECT_EQ(Camera("ResultCamera")->LookAt(), &ThePlayer().GetTransform());
    // The gates camera looks at its target group rather than at the player, since it has to frame
    // the cards as well.
    EXPECT_EQ(Camera("ShooterCamera")->LookAt(), &shooter->TargetGroup()->GetTransform());
    EXPECT_EQ(ThePlayer().ShooterCameraState(), shooter) << "the gates camera hands itself to the player";
    EXPECT_TRUE(InState("Follow"));
    // The live camera is the one with the highest priority, so the order of priorities is checked
    // besides the animator's state.
    EXPECT_GT(Camera("FollowCamera")->Priority(), Camera("ResultCamera")->Priority());
}

TEST_F(CameraStatesTest, AGatesPhaseThePlayerCanAffordSwitchesToTheGatesCameraUntilItEnds) {
    TestAiming* phase = RunIntoGates(150);
    ASSERT_NE(phase, nullptr) << "the phase object carries the phase";
    // The phase was started by the gates of this level and was handed them as its platform.
    EXPECT_EQ(phase->platform, gates);
    EXPECT_FALSE(ThePlayer().Movement()->IsMovementAllowed()) << "the phase stops the run";
    EXPECT_TRUE(InState("Shooter"));
    EXPECT_GT(Camera("ShooterCamera")->Priority(), Camera("FollowCamera")->Priority());
    // One target for each card plus one for the player: three cards, for example, would give four
    // targets.
    EXPECT_EQ(shooter->TargetGroup()->Targets().size(), gates->PositionPassageItems().size() + 1)
        << "the cards and the player are framed";

    // The phase object is destroyed after End(), which leaves the raw pointer dangling. The Ref
    // turns false instead, so it is what the test asks afterwards.
    platform::engine::Ref<TestAiming> alive(phase);
    phase->End();
    // The trigger and the removal of the phase object take effect over the next frames, not inside
    // End().
    world.RunFrames(2);
    EXPECT_TRUE(InState("Follow")) << "follow_stick";
    EXPECT_TRUE(ThePlayer().Movement()->IsMovementAllowed());
    EXPECT_TRUE(shooter->TargetGroup()->Targets().empty()) << "the next gates start from an empty group";
    EXPECT_FALSE(alive) << "the phase object goes";
    const auto steps = analytics.EventsNamed("game_complete_step");
    // A phase makes one step at its start and one at its end. The level's number is sent first and
    // raised afterwards, so the second event carries 2 while StepNumber() already says 3.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(*steps[1]->Find("step_number")), 2) << "two steps per phase";
    EXPECT_EQ(level->StepNumber(), 3);
}

// The level counts its steps from the player's own event, as its first listener: whoever hears a step after
// it (and after "game_complete_step" was sent) finds the count risen already.
TEST_F(CameraStatesTest, TheLevelCountsEachStepRightAfterItIsSentBeforeAnyLaterListener) {
    std::vector<int32_t> heard;
    std::vector<size_t> sentBefore;
    // Subscribed after SetUp has shown the level, hence behind the level's own listener. At the
    // first step this one sees the number 2 with one event sent, at the second step 3 with two
    // events sent.
    auto listening = ThePlayer().PhaseStepped().Subscribe([&] {
        heard.push_back(level->StepNumber());
        sentBefore.push_back(analytics.EventsNamed("game_complete_step").size());
    });
    // The start of the phase makes the first step and End() the second, so both vectors must hold
    // two entries.
    TestAiming* phase = RunIntoGates(150);
    ASSERT_NE(phase, nullptr);
    phase->End();
    world.RunFrames(2);
    EXPECT_EQ(heard, (std::vector<int32_t>{2, 3})) << "the phase's start and its end, each counted first";
    EXPECT_EQ(sentBefore, (std::vector<size_t>{1, 2})) << "each step is counted after its event was sent";
}

TEST_F(CameraStatesTest, MoneyEqualToTheGatesPriceSwitchesToTheGatesCamera) {
    // The price is read from the gates' own configuration, so the boundary is still hit exactly
    // when the content changes its price. A comparison that asked for more than the price would
    // fail here.
    TestAiming* phase = RunIntoGates(gates->GetGatesPlatformConfig().PriceConditionPassing());
    ASSERT_NE(phase, nullptr);
    EXPECT_TRUE(InState("Shooter")) << "exactly the price can be paid";
}

// Each case breaks one link or index, makes the call that needs it and names a part of the message
// expected in the log. The statements read shooter and gates when they run, not when the table is
// built.
TEST_F(CameraStatesTest, MissingPiecesOfTheGatesAndTheirCameraFailLoudly) {
    struct Case {
        const char* name;
        std::function<void()> statement;
        const char* message;
    };
    // The three target group cases cover the three entry points that use the group: Init, framing
    // the cards and letting them go. The three lights cases cover a missing renderer and an index
    // past either end of its materials.
    const Case cases[] = {
        {"the gates camera without its target group at Init",
         [this] {
             shooter->m_targetGroup.Set(nullptr);
             shooter->Init(ThePlayer().GetTransform());
         },
         "has no target group"},
        {"cards framed without a target group",
         [this] {
             shooter->m_targetGroup.Set(nullptr);
             shooter->InitializeTargetPassageItem(gates->PositionPassageItems());
         },
         "no target group to frame the cards"},
        {"cards let go without a target group",
         [this] {
             shooter->m_targetGroup.Set(nullptr);
             shooter->DeInitializeTargetPassageItem(gates->PositionPassageItems());
         },
         "no target group to frame the cards"},
        {"gates lights without a renderer",
         [this] {
             gates->m_renderingColor.Set(nullptr);
             gates->GateReached();
         },
         "no renderer for the lights"},
        {"gates lights on a material the renderer lacks",
         [this] {
             gates->m_lightMaterialIndex = 7;
             gates->GateReached();
         },
         "the lights' material 7 is not one of"},
        {"a negative lights material",
         [this] {
             // Tested apart from 7 because a check against the upper bound alone would let a
             // negative index through.
             gates->m_lightMaterialIndex = -1;
             gates->GateReached();
         },
         "the lights' material -1 is not one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A debug build breaks a copy in a child process; a release build goes on with what it broke.
        platform::camera::TargetGroup* group = shooter->TargetGroup();
        // The values are saved before the statement runs, since the statement overwrites them.
        platform::engine::Renderer* renderer = gates->m_renderingColor.Get();
        const int32_t material = gates->m_lightMaterialIndex;
        EXPECT_CHECK_FAILS(world.Logs(), c.statement(), c.message);
        // Put back after every case, whichever one ran. Otherwise, where the statement runs in
        // this process, the next case would meet two broken pieces and could fail with the wrong
        // message.
        shooter->m_targetGroup.Set(group);
        gates->m_renderingColor.Set(renderer);
        gates->m_lightMaterialIndex = material;
    }
}

TEST_F(CameraStatesTest, ACameraTriggerOnALevelThatLostItsCameraStatesFailsLoudly) {
    TestAiming* phase = RunIntoGates(150);
    ASSERT_NE(phase, nullptr);
    // Destroyed only once the phase is running, so the switch to the gates camera has worked and
    // the trigger at the phase's end is the first to find no manager. From here on the manager
    // pointer dangles, so InState and Camera must not be called.
    platform::engine::Object::DestroyImmediate(*manager);
    EXPECT_CHECK_FAILS(world.Logs(), phase->End(), "the camera trigger 'follow_stick' outside a level with camera");
}

// Too little money changes only the camera: the phase object is still made and the run is still
// stopped.
TEST_F(CameraStatesTest, APhaseThePlayerCannotAffordStartsWithoutTheGatesCamera) {
    TestAiming* phase = RunIntoGates(40);
    ASSERT_NE(phase, nullptr);
    EXPECT_FALSE(ThePlayer().Movement()->IsMovementAllowed());
    EXPECT_TRUE(InState("Follow"));
}

TEST_F(CameraStatesTest, TheEndOfTheTrackShowsTheResultCamera) {
    SkipPoolPhase();
    TestAiming* phase = RunIntoGates(150);
    ASSERT_NE(phase, nullptr);
    // The gates hold the player until their phase ends, so the track's end cannot be reached
    // without this call.
    phase->End();
    ASSERT_TRUE(RunToTrackEnd(2000));
    world.RunFrames(2);
    EXPECT_TRUE(InState("Result"));
    EXPECT_GT(Camera("ResultCamera")->Priority(), Camera("FollowCamera")->Priority());
}

TEST_F(CameraStatesTest, ACameraStateRemovedBeforeInitIsSkipped) {
    // Removes only the state component. Its camera object stays, and the manager's list still has
    // the entry that Init must pass over.
    platform::engine::Object::DestroyImmediate(
        *Camera("FollowCamera")->GetGameObject().GetComponent<FollowPlayerCameraState>());
    // Showing the level has already given this camera its target. It is cleared so that the check
    // below proves that the second Init set it again.
    Camera("ResultCamera")->SetFollow(nullptr);
    manager->Init(ThePlayer().GetTransform());
    EXPECT_EQ(Camera("ResultCamera")->Follow(), &ThePlayer().GetTransform()) << "the others still get their targets";
}

// A camera state that takes another one away while the states are being initialised.
class DestroyingCameraState final : public BaseCameraState {
public:
    // Does its own initialisation first, then destroys the victim in the middle of the manager's
    // loop. The Ref makes a further Init harmless for the victim, since it is false once the
    // victim is gone.
    void Init(platform::engine::Transform& player) override {
        BaseCameraState::Init(player);
        if (victim) platform::engine::Object::DestroyImmediate(*victim);
    }
    platform::engine::Ref<BaseCameraState> victim;
};

TEST_F(CameraStatesTest, AStateThatRemovesAnotherDuringInitLeavesTheRestInitialised) {
    auto& first = manager->GetGameObject().AddComponent<DestroyingCameraState>();
    BaseCameraState* follow = Camera("FollowCamera")->GetGameObject().GetComponent<FollowPlayerCameraState>();
    first.victim = follow;
    ObjectLink<BaseCameraState> link;
    link.Set(&first);
    // Goes in at the front, so that it runs before the follow state and its victim is still ahead
    // in the list the manager is walking through.
    manager->m_cameraStates.insert(manager->m_cameraStates.begin(), link);
    // Cleared for the same reason as in the test above: only a loop that goes on past the
    // destroyed entry sets it again.
    Camera("ResultCamera")->SetFollow(nullptr);
    manager->Init(ThePlayer().GetTransform());
    // An empty Ref shows that the destruction really happened during Init, without which the next
    // check would prove nothing.
    EXPECT_FALSE(first.victim);
    EXPECT_EQ(Camera("ResultCamera")->Follow(), &ThePlayer().GetTransform());
}

// One Idle state carries both behaviours: one picks a dance index, the other fires the trigger
// that is the only way from Idle to Action.
TEST(CharacterStateBehavioursTest, RandomAnimationAndTriggerSchedule) {
    testing_support::TestWorld world;
    auto controller = platform::engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "dance_index", "type": "int"}, {"name": "idle_action", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "behaviours": ["RandomAnimation", "TriggerSchedule"]},
                                               {"name": "Action"}],
                    "transitions": [{"from": "Idle", "to": "Action",
                                     "conditions": [{"parameter": "idle_action", "mode": "If"}]}]}]})"));
    ASSERT_TRUE(controller) << controller.error;
    // The controller names its behaviours by string, so the game's types are registered before the
    // animator is given the controller.
    RegisterGameTypes();
    auto& object = world.Create("Character");
    auto& animator = object.AddComponent<platform::engine::Animator>();
    animator.SetController(controller.controller);
    world.Step();
    const int index = animator.GetInteger("dance_index");
    // The index is random, so only its range can be checked: 0 to 3.
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 4);
    auto* schedule = animator.GetBehaviour<TriggerSchedule>();
    ASSERT_NE(schedule, nullptr);
    EXPECT_GE(schedule->Delay(), 5.0f);
    EXPECT_LE(schedule->Delay(), 10.0f);
    // Just under the shortest possible delay of 5 s, so Idle must still hold whatever delay was
    // drawn.
    world.Advance(4.9);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // 4.9 and 5.2 make 10.1 s, just past the longest possible delay of 10 s, so the trigger must
    // have fired by now.
    world.Advance(5.2);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Action")) << "one trigger after the delay";
}

TEST(CharacterStateBehavioursTest, TweenRandomDelayStartsTheDecorationsTweenLater) {
    testing_support::TestWorld world;
    for (float delay : {0.25f, 0.75f}) {
        SCOPED_TRACE(delay);
        auto& object = world.Create("Coin");
        {
            // Holds back the waking of both components until the block ends. Without it the tween
            // would wake on being added, before the component that sets its delay exists.
            platform::engine::DeferAwakeScope wakeTogether;
            auto& animation = object.AddComponent<TweenAnimation>();
            animation.m_kind = TweenAnimation::Kind::Move;
            animation.m_byValue = {0, 1, 0};
            animation.m_loops = 1;
            // Equal ends of the range take the chance out of the random delay, so the exact value
            // can be expected.
            object.AddComponent<TweenRandomDelay>().delayRange = {delay, delay};
        }
        EXPECT_FLOAT_EQ(object.GetComponent<TweenAnimation>()->Delay(), delay);
        // Stops 0.05 s short of the delay: at 0.20 s for 0.25, at 0.70 s for 0.75.
        world.Advance(delay - 0.05);
        EXPECT_NEAR(object.GetTransform().LocalPosition().y, 0, 1e-4f) << "still waiting";
        // Brings the total to half a second past the delay, for example 0.20 + 0.55 = 0.75 s for a
        // delay of 0.25. Half of the one-unit move is expected by then, with a margin for the
        // frames' length.
        world.Advance(0.55);
        EXPECT_NEAR(object.GetTransform().LocalPosition().y, 0.5f, 0.06f) << "then moving";
    }
}

}  // namespace
