// The level's own rules: when it hears the sub-level start, which finish set the pool filling degree
// chooses, a loss reported by a phase, the transition panel, and handing the player back.
#include <gtest/gtest.h>

#include <functional>

#include "game/LevelFixture.h"
#include "game/camera/CameraStates.h"
#include "game/followers/FinishFollowers.h"
#include "game/followers/FollowersPickuper.h"
#include "game/generation/LevelFile.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/TransactPanel.h"
#include "platform/spline/Curve.h"
#include "support/Checks.h"
#include "tolmo/flow/main/SessionArgs.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;

// Shows a short generated level, as often as a test needs. The description is generated on the
// first call and kept, so later levels of the same test have the same layout.
class LevelInfoTest : public LevelFixture {
protected:
    VaultrunLevelInfo* ShowShort(bool waitForLooks = true) {
        if (!description) {
            auto generated = GenerateLevelFile({"Road", "Finish"}, 5, [&] { world.Step(); });
            EXPECT_TRUE(generated.level) << generated.error;
            description = std::make_unique<nlohmann::json>(*generated.level);
        }
        // Each show adds a catalogue entry of its own, "Short1", then "Short2", because
        // ShowLevelDescription expects the catalogue to accept the name.
        VaultrunLevelInfo* shown = ShowLevelDescription(*description, "Short" + std::to_string(++shownCount));
        // The look of the player comes up over some frames after the level is initialised; tests
        // that read it need this wait.
        if (waitForLooks) world.RunFrames(3);
        return shown;
    }
    int CurvePoints() const { return level->TrackCurve()->GetComponent<platform::spline::Curve>()->PointCount(); }

    std::unique_ptr<nlohmann::json> description;
    int shownCount = 0;
};

TEST_F(LevelInfoTest, TheRunStartsOnceWhenTheSubLevelStartIsEntered) {
    ShowShort();
    const int roads = static_cast<int>(level->m_roadPositions.size());
    EXPECT_TRUE(level->IsListeningForStates());
    EXPECT_EQ(CurvePoints(), 0) << "no curve before the start";
    EnterSubLevelStart();
    EXPECT_EQ(CurvePoints(), roads) << "one point per road position";
    EXPECT_TRUE(ThePlayer().Movement()->IsMovementAllowed());
    world.RunFrames(10);
    // Ten frames into the run the player has left the spawn point, so a second start that put it
    // back would show as a smaller z below.
    const platform::engine::Vector3 reached = ThePlayer().GetTransform().Position();
    EnterSubLevelStart();
    EXPECT_EQ(CurvePoints(), roads) << "entered again, no second track is laid behind the first";
    world.Step();
    EXPECT_GT(ThePlayer().GetTransform().Position().z, reached.z) << "the run goes on where it was";
}

// The relay gets the entry while no level listens, so the level has to learn at its own
// initialisation that the state is already current. Curve, movement and track end together show a
// full start, not just a flag.
TEST_F(LevelInfoTest, ALevelShownAfterTheSubLevelStartWasEnteredStillRuns) {
    // The sub-level start state is current before the level exists, as when its show had to load first.
    EnterSubLevelStart();
    ShowShort();
    EXPECT_EQ(CurvePoints(), static_cast<int>(level->m_roadPositions.size()));
    EXPECT_TRUE(ThePlayer().Movement()->IsMovementAllowed());
    ASSERT_TRUE(RunToTrackEnd(2000));
}

TEST_F(LevelInfoTest, ThePoolFillingDegreeChoosesTheFirstFinishSetWhoseRangeHoldsIt) {
    struct Case {
        float degree;
        const char* chosen;  // null: none
    };
    // 0 and 0.5 fall to FinishLow, 0.75 and 1 to FinishHigh. 1.2 lies outside both ranges, so no
    // set reports and the name stays empty, yet the win must still come. Every case shows a new
    // level and hides it at the end.
    for (const Case& c : std::vector<Case>{
             {0.5f, "FinishLow"}, {0, "FinishLow"}, {1, "FinishHigh"}, {0.75f, "FinishHigh"}, {1.2f, nullptr}}) {
        SCOPED_TRACE(c.degree);
        // Without a pool phase nothing else writes the filling degree, so the value set by hand
        // below is the one the finish meets.
        SkipPoolPhase();
        ShowShort();
        std::string chosen;
        std::vector<platform::engine::Connection> connections;
        for (FinishFollowersPoints* set : level->GetGameObject().GetComponentsInChildren<FinishFollowersPoints>()) {
            // The connections are declared after the string they write to, so they are destroyed
            // before it.
            connections.push_back(set->EventFollowersPositionReached().Subscribe(
                [&chosen](FinishFollowersPoints& reached) { chosen = reached.GetGameObject().Name(); }));
        }
        EnterSubLevelStart();
        ThePlayer().SetPoolFillingDegree(c.degree);
        completedAt.clear();
        ASSERT_TRUE(RunToTrackEnd(2000));
        const double endedAt = world.Engine().Now();
        EXPECT_EQ(chosen, c.chosen ? c.chosen : "");
        // 200 frames are about 3.3 seconds at 60 frames a second, enough for the two-second delay
        // and some reserve.
        ASSERT_TRUE(world.RunUntil([&] { return !completedAt.empty(); }, 200)) << "the win comes in any case";
        EXPECT_NEAR(completedAt.front() - endedAt, 2.0, 0.05) << "two seconds after";
        HideLevel();
    }
}

TEST_F(LevelInfoTest, ALossReportedByAPhaseIsWrittenIntoTheSession) {
    ShowShort();
    EnterSubLevelStart();
    world.RunFrames(10);
    const double lostAt = world.Engine().Now();
    // The loss is recorded at once but reported later: IsWin turns false, HasResult stays false
    // because the track has not ended, and the relay hears of it after two seconds.
    level->ApplyLevelResult(false);
    EXPECT_FALSE(level->IsWin());
    EXPECT_FALSE(level->HasResult());
    world.Advance(1.9);
    EXPECT_TRUE(failedAt.empty()) << "not before two seconds";
    // 1.9 seconds have passed; 30 more frames reach 2.4, so the report at 2.0 falls inside this
    // wait.
    ASSERT_TRUE(world.RunUntil([&] { return !failedAt.empty(); }, 30));
    EXPECT_NEAR(failedAt.front() - lostAt, 2.0, 0.05) << "two seconds after";
    ASSERT_EQ(failedAt.size(), 1u);
    EXPECT_TRUE(completedAt.empty());
    Tolmo::GameCore::Main::SessionArgs session;
    // Starts as true, so that a false after the signal can come only from a subscriber that wrote
    // the loss into the session.
    session.IsWin = true;
    bus->Fire(Tolmo::GameCore::Main::SessionArgsSignal{session});
    EXPECT_FALSE(session.IsWin);
}

TEST_F(LevelInfoTest, TheTransitionPanelOpensWithTheLevelAndIsUpdatedWhenShown) {
    ShowShort();
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<TransactPanel>(); }, 20)) << "panels come up over frames";
    auto* panel = ui->TryGetPanel<TransactPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(panel->Data()->ToString(), "[TransactData IsOpen=True]");
    std::vector<std::string> issued;
    // Subscribed after the panel is up, so the list holds just the commands that
    // SetTransactPanelOpen issues.
    auto connection =
        ui->CommandIssued().Subscribe([&](Tolmo::UI::PanelCommand& c) { issued.push_back(c.ToString()); });
    level->SetTransactPanelOpen(false, nullptr);
    EXPECT_EQ(issued, std::vector<std::string>{"UpdatePanelCommand"}) << "updated, not shown twice";
    // The command is issued within the call, but the panel's state is read after a frame has run.
    world.Step();
    EXPECT_FALSE(panel->IsOpen());
    bool called = false;
    level->SetTransactPanelOpen(true, [&] { called = true; });
    // The callback is due after one second: 0.9 is too early, 0.9 + 0.2 = 1.1 is past it.
    world.Advance(0.9);
    EXPECT_FALSE(called);
    world.Advance(0.2);
    EXPECT_TRUE(called) << "a second later";
}

TEST_F(LevelInfoTest, ALevelMissingWhatItsRunNeedsFailsLoudlyAtInitialize) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"no camera states", [this] { level->m_statesManager.Set(nullptr); }, "has no camera states"},
        // Last: the player is the game's, and a release build goes on with it.
        {"a player without a followers pickuper",
         [this] { platform::engine::Object::DestroyImmediate(*ThePlayer().GetComponent<FollowersPickuper>()); },
         "the player has no followers pickuper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is initialised whole first; then one part is removed and Initialize is called
        // again, so the failing check is the one for that part.
        ShowShort();
        EXPECT_CHECK_FAILS(
            world.Logs(),
            {
                c.breakIt();
                level->Initialize(nullptr);
            },
            c.message);
        HideLevel();
    }
}

TEST_F(LevelInfoTest, ALevelDestroyedWithoutDeInitializeLeavesNothingPointingIntoIt) {
    ShowShort();
    EnterSubLevelStart();
    world.RunFrames(5);
    // Makes sure the record really points into the level before it is destroyed; without this the
    // null checks below would prove nothing.
    ASSERT_EQ(gameData->MeshesInfo(), &level->m_meshesInfo);
    // Its scene went without the loader's DeInitialize; the player, which outlives every level, was
    // elsewhere by then.
    ThePlayer().GetTransform().SetParent(nullptr, true);
    platform::engine::Object::DestroyImmediate(level->GetGameObject());
    // Both pointers must be cleared by the level's destruction itself, since DeInitialize is not
    // called. TearDown does not call it either: the reference to the destroyed level tests as
    // false.
    EXPECT_EQ(gameData->MeshesInfo(), nullptr);
    EXPECT_EQ(gameData->LevelComponent(), nullptr);
    // The player still hears money changes: it finds no looks instead of reading the gone list.
    ThePlayer().ResetMoney(500);
    ThePlayer().ResetMoney(100);
    world.RunFrames(3);
}

TEST_F(LevelInfoTest, TakenDownTheLevelHandsThePlayerBack) {
    ShowShort();
    EXPECT_EQ(ThePlayer().GetTransform().Parent(), level->m_spawnPlayerPoint.Get());
    EnterSubLevelStart();
    world.RunFrames(20);
    HideLevel();
    EXPECT_EQ(ThePlayer().GetTransform().Parent(), nullptr);
    // Having no parent is not enough, for the player could still lie in a scene that is unloaded
    // with the level; it must be back in the one that is kept.
    EXPECT_EQ(ThePlayer().GetGameObject().Scene(), world.Engine().Scenes().DontDestroyOnLoadScene())
        << "it outlives every level";
    EXPECT_EQ(ThePlayer().MoneyCount(), 0);
    EXPECT_EQ(ThePlayer().GetPersonMesh(), nullptr) << "the look goes with the level";
    EXPECT_FALSE(ThePlayer().Movement()->IsMovementAllowed());
    world.RunFrames(2);
    ShowShort();
    EnterSubLevelStart();
    // The second level shows that the reset above leaves a player that can start and finish again,
    // not one that is merely stopped.
    ASSERT_TRUE(RunToTrackEnd(2000)) << "the next level plays with the same player";
}

}  // namespace
