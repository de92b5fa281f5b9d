// The levels a run has played to their end, from the flow's state entries and the session the level-end
// states fill in: a loss that offers a restart is not an end, and a run is done once the flow has gone on
// from its last level's end (or long after it, when it never does).
#include <gtest/gtest.h>

#include "bot/LevelTally.h"
#include "support/TestWorld.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/GameCoreDataModel.h"

namespace {

using app::bot::LevelTally;
namespace Gameplay = Tolmo::GameCore::Gameplay;

class LevelTallyTest : public testing::Test {
protected:
    void Enter(Gameplay::BaseGameState& state) {
        static_cast<Gameplay::IGameStateListener&>(proxy).OnStateEnter(state);
    }
    // A level-end state entered after it filled the session.
    void End(Gameplay::LevelEndState& state, bool won, int restartsLeft = 0) {
        gameCore.LastSessionData().IsWin = won;
        gameCore.LastSessionData().RestartsCount = restartsLeft;
        Enter(state);
    }

    // States outlive the proxy that points at them.
    Gameplay::LevelCompleteState complete;
    Gameplay::LevelFailState fail;
    Gameplay::SubLevelStartState subLevel;
    Gameplay::MenuState menu;
    testing_support::TestWorld world;
    Gameplay::StateManagerProxy proxy;
    Tolmo::GameCore::Main::DataModel gameCore;
    LevelTally tally{proxy, gameCore};
};

TEST_F(LevelTallyTest, WinsAndFinalLossesEndLevelsAndTheRunIsDoneWhenTheFlowGoesOn) {
    End(complete, true);
    EXPECT_EQ(tally.Won(), 1);
    EXPECT_FALSE(tally.IsDone(1)) << "its result screens are still up";
    Enter(menu);
    EXPECT_TRUE(tally.IsDone(1));
    EXPECT_FALSE(tally.IsDone(2));
    EXPECT_FALSE(tally.IsDone(0)) << "no limit";

    End(fail, false, 1);
    EXPECT_EQ(tally.Lost(), 0) << "a restart is offered: the level goes on";
    Enter(subLevel);
    End(fail, false, 0);
    EXPECT_EQ(tally.Lost(), 1);
    EXPECT_EQ(tally.Ended(), 2);
    EXPECT_FALSE(tally.IsDone(2));
    Enter(menu);
    EXPECT_TRUE(tally.IsDone(2));
}

TEST_F(LevelTallyTest, ARunWhoseFlowStaysAfterItsLastLevelIsDoneAfterAWhile) {
    End(complete, true);
    world.Advance(LevelTally::kResultScreensSeconds - 1);
    EXPECT_FALSE(tally.IsDone(1));
    world.Advance(1.5);
    EXPECT_TRUE(tally.IsDone(1));
}

}  // namespace
