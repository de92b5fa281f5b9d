// The framework's game states on the content's flow graph: the flow switches, progress and attempts,
// the "sublevels" and "restarts" parameters and the flow's analytics events.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "tolmo/data/user/UserModel.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/flow/gameplay/ILevelCompleteListener.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/LoadingState.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/modules/ModuleOperations.h"

namespace {

using namespace Tolmo::GameCore::Gameplay;
using flow_testing::FlowFixture;
using Tolmo::GameCore::UI::Panels::MenuPanel;

// Shared base of the state tests. A test sets its switches on config before StartFlow, then plays
// by raising requests on proxy and running frames of world until the flow reaches the state it
// expects.
class GameplayStatesTest : public FlowFixture {
protected:
    // The result screen at once asks to return to the menu, as an empty sequence does.
    void ResultScreenReturnsToMenu() {
        gameCore.onShow = [this] { proxy->OnReturnToMenu(); };
    }
    // Plays the next `count` sub-levels as wins. Each round waits until the start state is entered
    // and its level is on screen, since a win raised earlier would not belong to a sub-level in
    // play. A failed ASSERT_ leaves just this helper; the calling test goes on to its own checks.
    void WinSubLevels(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(world.RunUntil([&] { return IsIn<SubLevelStartState>() && levelLoader->IsLevelShowed(); }));
            proxy->OnLevelComplete();
            // Gives the flow a frame to act on the win before the next round looks at the state
            // again.
            world.Step();
        }
    }
    // Reads the saved user, not the live one, so an attempt counts here only once the flow has
    // stored it.
    int StoredAttempts() { return StoredUser()["AttemptsCount"]; }
};

TEST_F(GameplayStatesTest, LoadingWaitsForTheFirstTargetToLoad) {
    StartFlow();
    EXPECT_EQ(ads.clearInterstitialTimer, 1);
    EXPECT_TRUE(IsIn<LoadingState>());
    EXPECT_TRUE(levelLoader->HasLoader("1a"));
    // The loader exists but has not finished, which shows that the loading state has something to
    // wait for; the same check turns true once the menu is reached.
    EXPECT_FALSE(levelLoader->GetLevelResourceLoader("1a").IsLoaded().Value());
    ASSERT_TRUE(RunUntilIn<MenuState>());
    EXPECT_TRUE(levelLoader->GetLevelResourceLoader("1a").IsLoaded().Value());
    // Preloading stops at the resource: with ShowLevelOnMenu untouched, the loaded level is not
    // put on screen behind the menu.
    EXPECT_FALSE(levelLoader->IsLevelShowed());
    EXPECT_EQ(EventNames(), std::vector<std::string>{"game_complete_load"});
}

TEST_F(GameplayStatesTest, WithoutPreloadsTheLoadingStateMovesOnAtOnceAndNothingIsPreloaded) {
    config->LevelPreLoads = false;
    ResultScreenReturnsToMenu();
    StartFlow();
    EXPECT_EQ(ads.clearInterstitialTimer, 1);
    EXPECT_EQ(levelLoader->LoaderCount(), 0u);
    StartLevelFromMenu();
    // The first level has three sub-levels, so three wins finish it and take the flow through the
    // level-complete state, where a preload of "2a" would otherwise start.
    WinSubLevels(3);
    ASSERT_TRUE(RunUntilIn<MenuState>());
    EXPECT_FALSE(levelLoader->HasLoader("2a")) << "the level-complete state does not preload the next level";
}

TEST_F(GameplayStatesTest, TheMenuShowsTheNextLevelBehindItWhenAskedTo) {
    config->ShowLevelOnMenu = true;
    ResultScreenReturnsToMenu();
    StartFlow();
    ASSERT_TRUE(RunUntilIn<MenuState>());
    ASSERT_TRUE(RunUntilShown("1a"));
    StartLevelFromMenu();
    WinSubLevels(3);
    ASSERT_TRUE(RunUntilIn<MenuState>());
    EXPECT_TRUE(RunUntilShown("2a")) << "the level-complete state, left after the menu entered, leaves it alone";
    // A few more frames catch an unload that arrives late, after the level was first seen on
    // screen.
    world.RunFrames(5);
    EXPECT_TRUE(levelLoader->IsLevelShowed());
}

// With one level in the catalogue the menu's next level is the sub-level already on screen, after a win
// (it repeats) and after a final loss alike: it must stay behind the menu.
class MenuLevelBehindTest : public GameplayStatesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuLevelBehindTest, TheLevelBehindTheMenuStaysShownWhenItIsTheOneAlreadyOnScreen) {
    config->ShowLevelOnMenu = true;
    // With no restart to offer, the loss counts as final, so both outcomes lead to the menu by the
    // same path.
    config->Restarts = 0;
    ResultScreenReturnsToMenu();
    // After a win the index is 1, past this list of one, and the repeat rule answers "one" again;
    // after a loss it is still 0. Both give "1a", the sub-level just played.
    SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})");
    StartFlow();
    StartLevelFromMenu();
    if (GetParam()) {
        proxy->OnLevelComplete();
    } else {
        proxy->OnLevelFail();
    }
    ASSERT_TRUE(RunUntilIn<MenuState>());
    // The old sub-level is left around the time the menu enters, so the checks wait some frames
    // for any late unload to show itself.
    world.RunFrames(5);
    EXPECT_TRUE(levelLoader->IsLevelShowed());
    EXPECT_TRUE(levelLoader->IsLevel("1a"));
    EXPECT_NE(levelLoader->CurrentLevel(), nullptr);
}

// Bool() yields false and true; the generator turns them into the readable suffixes "Loss" and
// "Win".
INSTANTIATE_TEST_SUITE_P(Outcomes, MenuLevelBehindTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Win" : "Loss"; });

TEST_F(GameplayStatesTest, WithoutMenuTheFlowGoesStraightToTheLevel) {
    config->ShowMenu = false;
    StartFlow();
    ASSERT_TRUE(RunUntilIn<SubLevelStartState>());
    EXPECT_EQ(ui->RegisteredCount(), 0u) << "no menu panel shown";
    EXPECT_EQ(ui->CommandsInProgress(), 0u) << "none asked for";
}

// One row of the rate-us table: `win` picks how the level ends, `showRateUs` is the config switch
// and `asks` is the expected outcome. `name` becomes the test's suffix, so it must be unique and
// made of letters, digits or underscores.
struct RateUsCase {
    const char* name;
    bool win;
    bool showRateUs;
    bool asks;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RateUsCase; without it a failure would print the struct's raw bytes.
void PrintTo(const RateUsCase& c, std::ostream* os) {
    *os << c.name;
}

class RateUsTest : public GameplayStatesTest, public ::testing::WithParamInterface<RateUsCase> {};

TEST_P(RateUsTest, MenuPanelAsksForRateUsOnlyAfterAWin) {
    const RateUsCase& c = GetParam();
    Tolmo::Modules::LoadingModuleConfig rateUs;
    rateUs.m_name = MenuPanel::kRateUsModule;
    loaderConfigs.m_configs.push_back(&rateUs);
    std::vector<std::string> asked;
    // The callback writes to `asked` by reference. `asked` is declared first, so it is destroyed
    // after the subscription.
    auto subscription = signals->Subscribe<Tolmo::Modules::ShowModuleSignal>(
        [&](const Tolmo::Modules::ShowModuleSignal& s) { asked.push_back(s.ModuleName); });
    config->ShowRateUs = c.showRateUs;
    ResultScreenReturnsToMenu();
    SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})");
    StartFlow();
    StartLevelFromMenu();
    EXPECT_TRUE(asked.empty()) << "the first menu follows the loading state";
    if (c.win) {
        proxy->OnLevelComplete();
    } else {
        proxy->OnLevelFail();
    }
    // Entering the state is not enough: the panel's data is read next, so the wait also covers the
    // panel being shown.
    ASSERT_TRUE(world.RunUntil([&] { return IsIn<MenuState>() && ui->IsShow<MenuPanel>(); }));
    EXPECT_EQ(ui->TryGetPanel<MenuPanel>()->Data()->LevelCompleted, c.win);
    EXPECT_EQ(asked, c.asks ? std::vector<std::string>{"RateUsModule"} : std::vector<std::string>{});
    world.RunFrames(2);
    // The list belongs to the fixture and outlives rateUs, whose address it holds, so it is
    // emptied before that local goes away.
    loaderConfigs.m_configs.clear();
}

// The first row asks; each of the others changes one condition of it, the switch or the outcome,
// and that alone must stop the request.
INSTANTIATE_TEST_SUITE_P(Cases, RateUsTest,
                         ::testing::Values(RateUsCase{"WinAsks", true, true, true},
                                           RateUsCase{"WinSwitchedOff", true, false, false},
                                           RateUsCase{"LossDoesNot", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayStatesTest, ProgressAndParametersThroughAWonLevel) {
    ResultScreenReturnsToMenu();
    StartFlow();
    StartLevelFromMenu();
    auto started = StoredUser();
    // AttemptsLevel holds the zero-based index of the level being tried, while CurrentLevelNumber
    // is one above it: index 0 is stored as level number 1.
    EXPECT_EQ(started["AttemptsLevel"], 0);
    EXPECT_EQ(started["AttemptsCount"], 1);
    EXPECT_EQ(started["CurrentLevelNumber"], 1);
    EXPECT_EQ(Param("sublevels"), 3);
    EXPECT_EQ(Param("restarts"), 0);

    proxy->OnLevelComplete();
    // The live position moves during the call itself, as no frame has run since the win was
    // raised.
    EXPECT_EQ(user->Data()->CurrentSubLevel.Value(), 1);
    EXPECT_EQ(StoredUser()["CurrentSubLevel"]["Value"], 0) << "a sub-level won is saved by the next save";
    EXPECT_EQ(Param("sublevels"), 2);
    WinSubLevels(2);
    ASSERT_TRUE(RunUntilIn<MenuState>());
    auto won = StoredUser();
    // The third win ends the level: the level index goes from 0 to 1 and the sub-level position
    // starts again at 0, both already saved when the menu is reached.
    EXPECT_EQ(won["CurrentLevelIndex"]["Value"], 1);
    EXPECT_EQ(won["CurrentSubLevel"]["Value"], 0);
    // Three sub-levels were won but one result was shown, so the screen belongs to the whole
    // level.
    ASSERT_EQ(gameCore.shown.size(), 1u);
    EXPECT_TRUE(gameCore.shown[0].isWin);
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"game_complete_load", "game_start_level", "game_complete_level"}));
}

TEST_F(GameplayStatesTest, OneSubLevelLeadsStraightToLevelComplete) {
    SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})");
    StartFlow();
    StartLevelFromMenu();
    EXPECT_EQ(Param("sublevels"), 1);
    proxy->OnLevelComplete();
    // No frame runs between the win and this check, so the parameter must drop within the call; at
    // 0 there is no sub-level left and the flow goes on to level complete.
    EXPECT_EQ(Param("sublevels"), 0);
    EXPECT_TRUE(RunUntilIn<LevelCompleteState>());
}

// Each loss with a restart left lowers "restarts" and sends nothing; the last one sends the fail event with
// the attempts counted so far (one per start or restart).
TEST_F(GameplayStatesTest, RestartsCountDownAndOnlyTheFinalLossIsSent) {
    config->Restarts = 2;
    StartFlow();
    StartLevelFromMenu();
    // The restarts offered at each loss. The parameter is lowered once the result is shown, with 0
    // as its floor: loss 1 shows 2 and leaves 1, loss 2 shows 1 and leaves 0, loss 3 shows 0 and
    // leaves 0.
    const std::vector<int> restartsLeft{2, 1, 0};
    for (size_t loss = 0; loss < restartsLeft.size(); ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss + 1));
        EXPECT_EQ(StoredAttempts(), static_cast<int>(loss) + 1);
        proxy->OnLevelFail();
        ASSERT_TRUE(RunUntilIn<LevelFailState>());
        ASSERT_EQ(gameCore.shown.size(), loss + 1);
        EXPECT_FALSE(gameCore.shown.back().isWin);
        EXPECT_EQ(gameCore.shown.back().restartsCount, restartsLeft[loss]);
        EXPECT_EQ(Param("restarts"), std::max(0, restartsLeft[loss] - 1));
        const bool final = restartsLeft[loss] == 0;
        EXPECT_EQ(recorder.EventsNamed("game_fail_level").size(), final ? 1u : 0u);
        if (final) break;
        proxy->OnLevelRestart();
        ASSERT_TRUE(world.RunUntil([&] { return IsIn<SubLevelStartState>() && levelLoader->IsLevelShowed(); }));
        EXPECT_EQ(Param("sublevels"), 3) << "a restart keeps the level's parameters";
    }
    const auto& fail = *recorder.EventsNamed("game_fail_level")[0];
    // One start and two restarts make three attempts.
    EXPECT_EQ(std::get<int32_t>(*fail.Find("attempts_count")), 3);
    // The time depends on how the run went, so the test pins its type and not its value.
    EXPECT_TRUE(std::holds_alternative<int32_t>(*fail.Find("secs_in_game")));
}

TEST_F(GameplayStatesTest, WithoutRestartsEveryLossIsFinal) {
    ResultScreenReturnsToMenu();
    StartFlow();
    for (int level = 0; level < 2; ++level) {
        StartLevelFromMenu();
        proxy->OnLevelFail();
        ASSERT_TRUE(RunUntilIn<MenuState>());
    }
    ASSERT_EQ(gameCore.shown.size(), 2u);
    for (const auto& shown : gameCore.shown) EXPECT_EQ(shown.restartsCount, 0);
    ASSERT_EQ(recorder.EventsNamed("game_fail_level").size(), 2u);
    // A final loss does not move the level index, so starting again from the menu is a second
    // attempt at the same level and the count goes on from 1 to 2.
    EXPECT_EQ(std::get<int32_t>(*recorder.EventsNamed("game_fail_level")[1]->Find("attempts_count")), 2);
}

TEST_F(GameplayStatesTest, WithoutResultScreenAWinReturnsToTheMenuAndALossWaits) {
    config->ShowResultScreen = false;
    SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})");
    StartFlow();
    StartLevelFromMenu();
    proxy->OnLevelComplete();
    ASSERT_TRUE(RunUntilIn<MenuState>());
    EXPECT_EQ(recorder.Names().back(), "game_complete_level");

    StartLevelFromMenu();
    proxy->OnLevelFail();
    ASSERT_TRUE(RunUntilIn<LevelFailState>());
    // With no result screen nothing raises a request after the loss, so the flow must still be in
    // the fail state after these idle frames.
    world.RunFrames(30);
    EXPECT_TRUE(IsIn<LevelFailState>()) << "the fail state waits for a request";
    EXPECT_TRUE(gameCore.shown.empty());
}

TEST_F(GameplayStatesTest, ReplayAfterAWinCountsTheReplayAsTheFirstAttemptOfTheLevel) {
    Progress(4);
    StartFlow();
    StartLevelFromMenu();
    proxy->OnLevelComplete();
    world.Step();
    WinSubLevels(2);  // index 4 is past the catalogue: the built-in rule repeats level "one"
    ASSERT_TRUE(RunUntilIn<LevelCompleteState>());
    EXPECT_EQ(user->Data()->CurrentLevelIndex.Value(), 5);

    proxy->OnLevelRestart();
    // Read before any frame runs, so the restart request itself must have saved the rewound
    // progress.
    auto replay = StoredUser();
    EXPECT_EQ(replay["CurrentLevelIndex"]["Value"], 4);
    // The win took the index from 4 to 5 and the replay takes it back to 4. AttemptsLevel is set
    // one lower still, to 3, so the coming start sees a different level and counts from 1; had it
    // stayed 4, the start would have counted on to 2.
    EXPECT_EQ(replay["AttemptsLevel"], 3);
    EXPECT_EQ(replay["AttemptsCount"], 1);
    ASSERT_TRUE(RunUntilIn<SubLevelStartState>());
    auto started = StoredUser();
    EXPECT_EQ(started["AttemptsLevel"], 4);
    EXPECT_EQ(started["AttemptsCount"], 1);
    EXPECT_EQ(started["CurrentLevelNumber"], 5);
}

// The flow counts the user's counters on and back by one; next to the int limits it stops one short of
// them, so it never overflows and never stores what the next launch would refuse.
TEST_F(GameplayStatesTest, CountingStopsOneShortOfTheIntLimits) {
    using Modules::Core::Modules::Scripts::Model::User::kCounterMax;
    using Modules::Core::Modules::Scripts::Model::User::kCounterMin;
    Progress(kCounterMax);
    // AttemptsLevel equals the level index, so the start counts as one more attempt at the same
    // level. That is the addition which would overflow AttemptsCount if it were not held at the
    // limit.
    user->Data()->AttemptsLevel = kCounterMax;
    user->Data()->AttemptsCount = kCounterMax;
    StartFlow();
    StartLevelFromMenu();
    auto started = StoredUser();
    EXPECT_EQ(started["AttemptsCount"], kCounterMax);
    EXPECT_EQ(started["CurrentLevelNumber"], kCounterMax);
    proxy->OnLevelComplete();
    world.Step();
    WinSubLevels(2);
    ASSERT_TRUE(RunUntilIn<LevelCompleteState>());
    EXPECT_EQ(user->Data()->CurrentLevelIndex.Value(), kCounterMax);
    EXPECT_EQ(StoredUser()["CurrentLevelIndex"]["Value"], kCounterMax);

    // Down at the other end: a replay after a win counts the level and its attempts back by one.
    proxy->OnReturnToMenu();
    ASSERT_TRUE(RunUntilIn<MenuState>());
    Progress(kCounterMin);
    StartLevelFromMenu();
    // The start records the lowest index as the level being tried, so the replay below has to step
    // back from a value that is already at the limit.
    EXPECT_EQ(StoredUser()["AttemptsLevel"], kCounterMin);
    proxy->OnLevelComplete();
    world.Step();
    WinSubLevels(2);
    ASSERT_TRUE(RunUntilIn<LevelCompleteState>());
    proxy->OnLevelRestart();
    auto replay = StoredUser();
    EXPECT_EQ(replay["CurrentLevelIndex"]["Value"], kCounterMin);
    // One below kCounterMin would be the usual result of a replay; the counter stays where it is.
    EXPECT_EQ(replay["AttemptsLevel"], kCounterMin);
}

TEST_F(GameplayStatesTest, CompleteEventCarriesTheAttemptsOfTheLevelJustWon) {
    ResultScreenReturnsToMenu();
    SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})");
    StartFlow();
    StartLevelFromMenu();
    proxy->OnLevelFail();
    ASSERT_TRUE(RunUntilIn<MenuState>());
    StartLevelFromMenu();
    proxy->OnLevelComplete();
    ASSERT_TRUE(RunUntilIn<MenuState>());
    const auto& complete = *recorder.EventsNamed("game_complete_level")[0];
    // The loss and the win are attempts 1 and 2 at the same level. The event must carry that count
    // although the win also moves the player on to the next level.
    EXPECT_EQ(std::get<int32_t>(*complete.Find("attempts_count")), 2);
}

// Keeps the level numbers it is told, in order, so a test can check both the values and how often
// it was called.
class RecordingCompleteListener final : public ILevelCompleteListener {
public:
    std::vector<int> levels;
    void OnLevelComplete(int levelNumber) override { levels.push_back(levelNumber); }
};

TEST_F(GameplayStatesTest, LevelEndSignalsTheSessionBeforeTheProgressMoves) {
    RecordingCompleteListener listener;
    world.Container().Bind<ILevelCompleteListener>().FromInstance(listener);
    struct Seen {
        bool isWin;
        int restarts;
        int levelIndex;
    };
    std::vector<Seen> seen;
    auto subscription = signals->Subscribe<Tolmo::GameCore::Main::SessionArgsSignal>(
        [&](const Tolmo::GameCore::Main::SessionArgsSignal& s) {
            // The index is read inside the callback because the win moves it to 1 afterwards;
            // recording 0 proves that the signal came first.
            seen.push_back({s.Args.IsWin, s.Args.RestartsCount, user->Data()->CurrentLevelIndex.Value()});
        });
    // One restart makes the loss a non-final one, which shows that the session signal goes out for
    // such a loss too.
    config->Restarts = 1;
    SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})");
    StartFlow();
    StartLevelFromMenu();
    proxy->OnLevelFail();
    ASSERT_TRUE(RunUntilIn<LevelFailState>());
    proxy->OnLevelRestart();
    ASSERT_TRUE(world.RunUntil([&] { return IsIn<SubLevelStartState>() && levelLoader->IsLevelShowed(); }));
    proxy->OnLevelComplete();
    ASSERT_TRUE(RunUntilIn<LevelCompleteState>());

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].isWin);
    EXPECT_EQ(seen[0].restarts, 1);
    EXPECT_TRUE(seen[1].isWin);
    EXPECT_EQ(seen[1].levelIndex, 0) << "listeners see the level just played";
    // The level was lost once and won once, yet one number arrived: this listener hears wins.
    // Index 0 is reported as level number 1.
    EXPECT_EQ(listener.levels, std::vector<int>{1});
    EXPECT_EQ(gameCoreData->LastSessionData().WidgetArgs().size(), 0u);
}

}  // namespace

namespace {

using namespace Tolmo::GameCore::Gameplay;

// The catalogue holds one level with one sub-level, so a single win or loss ends the level and no
// test here has to play through further sub-levels.
class LevelSessionTest : public flow_testing::FlowFixture {
protected:
    LevelSessionTest() { SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a"]}]})"); }
};

TEST_F(LevelSessionTest, TheLevelStartClearsTheSessionOfTheLevelBefore) {
    gameCore.onShow = [this] { proxy->OnReturnToMenu(); };
    StartFlow();
    StartLevelFromMenu();
    proxy->OnLevelComplete();
    ASSERT_TRUE(RunUntilIn<MenuState>());
    // A reference to the live session, so the checks after the second start see that same object
    // cleared in place.
    auto& session = gameCoreData->LastSessionData();
    ASSERT_TRUE(session.IsWin);
    // Dirties the fields by hand so that each reset below has something to clear.
    session.RestartsCount = 3;
    session.AddWidgetArgs(std::make_shared<Tolmo::UI::UIPanelData>());

    StartLevelFromMenu();
    EXPECT_FALSE(session.IsWin);
    EXPECT_EQ(session.RestartsCount, 0);
    EXPECT_TRUE(session.WidgetArgs().empty());
}

// No onShow is set, so the flow stays in the level-complete state until the test itself asks for
// the menu, which leaves time to raise the late fail.
TEST_F(LevelSessionTest, ALevelFailRaisedAfterTheSubLevelWasLeftIsNotHeardByIt) {
    StartFlow();
    StartLevelFromMenu();
    proxy->OnLevelComplete();
    ASSERT_TRUE(RunUntilIn<LevelCompleteState>());
    proxy->OnLevelFail();  // nobody plays a level now: the sub-level start state must not react
    world.RunFrames(3);
    proxy->OnReturnToMenu();
    StartLevelFromMenu();
    world.RunFrames(5);
    EXPECT_TRUE(IsIn<SubLevelStartState>()) << "no stale fail trigger ends the next level";
    // The one result is that of the win; a stale fail would have added a second.
    EXPECT_EQ(gameCore.shown.size(), 1u);
}

class UnloadBeforeResultTest : public LevelSessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnloadBeforeResultTest, TheSwitchDecidesWhetherTheLevelIsShownWhenTheResultIs) {
    config->UnloadLevelBeforeResult = GetParam();
    // Empty until the result is shown, so "not shown yet" differs from "shown with the level
    // gone".
    std::optional<bool> shownAtResult;
    // Sampled at the moment the result is shown; a check made after the wait could see a level
    // unloaded later.
    gameCore.onShow = [&] { shownAtResult = levelLoader->IsLevelShowed(); };
    StartFlow();
    StartLevelFromMenu();
    proxy->OnLevelComplete();
    ASSERT_TRUE(world.RunUntil([&] { return shownAtResult.has_value(); }));
    EXPECT_EQ(*shownAtResult, !GetParam());
}

INSTANTIATE_TEST_SUITE_P(Switch, UnloadBeforeResultTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
