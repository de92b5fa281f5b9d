// A sub-level from its initialisation to the reported result: the player placed and run along the track,
// money collected on the way, the win reported two seconds after the end of the track, and the session
// record filled.
#include <gtest/gtest.h>

#include "game/LevelFixture.h"
#include "game/generation/LevelFile.h"
#include "game/model/GameSignals.h"
#include "game/player/PersonMesh.h"
#include "game/player/PlayerMovement.h"
#include "platform/spline/Curve.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/result/ResultPanelsData.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;

// Plays a whole generated sub-level and follows it from both sides: the signals on the bus and the
// state of the player and the level.
class LevelSessionTest : public LevelFixture {
protected:
    VaultrunLevelInfo* ShowGenerated(const std::vector<std::string>& kinds, int seed) {
        auto generated = GenerateLevelFile(kinds, seed, [&] { world.Step(); });
        EXPECT_TRUE(generated.level) << generated.error;
        // Null goes back to the test, whose ASSERT_NE stops it there.
        if (!generated.level) return nullptr;
        return ShowLevelDescription(*generated.level);
    }
    bool InLookState(const char* state) {
        PersonMesh* look = ThePlayer().GetPersonMesh();
        // False also while the look or its animator has not come up, so a missing look reads as a
        // failed expectation and not as a crash.
        return look && look->Animator() && look->Animator()->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
};

TEST_F(LevelSessionTest, AGeneratedLevelIsPlayedFromSpawnToTheWinTwoSecondsAfterTheTrackEnds) {
    std::vector<int> collected;
    // Both signals are subscribed before the level is shown, so nothing sent from its first frame
    // on is missed.
    auto collecting = bus->SubscribeId<int>(GameSignals::kOnBudgetObjectCollected,
                                            [&](const int& money) { collected.push_back(money); });
    double trackFinishedAt = -1;
    auto finishing = bus->SubscribeId<bool>(GameSignals::kLevelTrackFinished,
                                            [&](const bool&) { trackFinishedAt = world.Engine().Now(); });
    SkipPoolPhase();
    VaultrunLevelInfo* shown = ShowGenerated({"Road", "Road", "Road", "Finish"}, 7);
    ASSERT_NE(shown, nullptr);
    world.RunFrames(3);
    EXPECT_EQ(ThePlayer().GetTransform().Parent(), shown->m_spawnPlayerPoint.Get())
        << "the level lends the player its spawn point";
    EXPECT_FALSE(ThePlayer().Movement()->IsMovementAllowed()) << "nobody runs before the sub-level starts";

    EnterSubLevelStart();
    EXPECT_TRUE(ThePlayer().Movement()->IsMovementAllowed());
    world.RunFrames(2);
    EXPECT_TRUE(InLookState("Run")) << "the start of the run sets \"OnMove\"";
    ASSERT_TRUE(RunToTrackEnd());
    EXPECT_TRUE(level->IsWin());
    // The count of points passed equals the number of road positions, so no point was skipped or
    // counted twice.
    EXPECT_EQ(level->CountPoint(), static_cast<int>(level->m_roadPositions.size()));
    EXPECT_FALSE(ThePlayer().Movement()->IsMovementAllowed()) << "the player stops at the end";
    EXPECT_GE(trackFinishedAt, 0);
    EXPECT_FALSE(collected.empty()) << "money lies on the player's lane";
    EXPECT_GT(ThePlayer().ReactiveMoneyCount().Value(), 0);

    // Gives the turn and the animator time to finish, and stays well below the two seconds after
    // which the win is reported.
    world.Advance(0.6);
    EXPECT_TRUE(InLookState("Dance")) << "the end of the track sets \"dance\"";
    const platform::engine::Vector3 facing = ThePlayer().GetTransform().Forward();
    EXPECT_NEAR(facing.x, 0, 1e-3);
    EXPECT_NEAR(facing.z, -1, 1e-3) << "turned backwards, to face the camera";

    ASSERT_TRUE(world.RunUntil([&] { return !completedAt.empty(); }, 400));
    // Measured from the track's own signal, not from this line: 0.6 seconds of the delay are
    // already spent when the wait begins.
    EXPECT_NEAR(completedAt.front() - trackFinishedAt, 2.0, 0.05) << "two seconds after";
    EXPECT_TRUE(failedAt.empty());

    Tolmo::GameCore::Main::SessionArgs session;
    // The win is written into the session when the signal is fired, so the record is filled only
    // by the subscribers' answer to it.
    bus->Fire(Tolmo::GameCore::Main::SessionArgsSignal{session});
    EXPECT_TRUE(session.IsWin);
    using namespace Tolmo::ResultScreen::UI::Panels;
    // Asserted before the pointer is used on the next line; the same holds for the money data.
    ASSERT_TRUE(session.GetWidgetArgs<ResultTitleWidgetData>());
    EXPECT_TRUE(session.GetWidgetArgs<ResultTitleWidgetData>()->IsWin);
    ASSERT_TRUE(session.GetWidgetArgs<MoneyProfitData>());
    EXPECT_EQ(session.GetWidgetArgs<MoneyProfitData>()->SoftMoneyProfit, config.DefaultLevelSoftMoneyProfit())
        << "the coins of a level do not depend on the money carried";
}

}  // namespace
