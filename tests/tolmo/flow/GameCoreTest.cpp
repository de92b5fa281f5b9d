// The game-core module (default parameters, the loading-screen hold, the result screen hand-over), the
// session record, the target sub-level rule and the debug options.
#include <gtest/gtest.h>

#include "platform/assets/IInjectable.h"
#include "platform/debug/DebugConsole.h"
#include "tolmo/data/user/UserModel.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/flow/debug/DebugGame.h"
#include "tolmo/flow/gameplay/LoadingState.h"
#include "tolmo/flow/main/GameCoreModule.h"
#include "tolmo/flow/main/IResultScreenController.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/flow/main/UserExtension.h"
#include "tolmo/result/ResultPanelsData.h"

namespace {

using namespace Tolmo::GameCore;
using platform::engine::GameObject;
using Tolmo::Analytics::ParameterValue;

// Keeps addresses and not copies, so a test can check that the very same session was handed on.
// The pointers are good only as long as the test's session lives.
class FakeResultScreen final : public Tolmo::ResultScreen::IResultScreenController {
public:
    std::vector<std::pair<platform::di::DiContainer*, Main::SessionArgs*>> shown;
    void Show(platform::di::DiContainer& container, Main::SessionArgs& args) override {
        shown.emplace_back(&container, &args);
    }
};

class FakeLoadingState final : public Gameplay::ILoadingState {
public:
    bool complete = false;
    bool IsComplete() const override { return complete; }
};

// Adds the game-core module to the flow world without starting the state machine, so tests set the
// progress directly and call the module themselves.
class GameCoreTest : public flow_testing::FlowFixture {
protected:
    GameCoreTest() {
        // L3, at index 2, is the level most tests use: it alone has several sub-levels, which
        // makes the first, the played and the last one distinguishable.
        SetLevels(R"({"levels_config_list": [{"level_id": "L1", "sublevel_ids": ["x"]},
                                             {"level_id": "L2", "sublevel_ids": ["y"]},
                                             {"level_id": "L3", "sublevel_ids": ["a", "b", "c"]}]})");
        auto& c = world.Container();
        c.Bind<Tolmo::ResultScreen::IResultScreenController>().FromInstance(resultScreen);
        c.Bind<Gameplay::ILoadingState>().FromInstance(loadingState);
        platform::debug::DebugConsole::Instance().SetEnabled(true);
        m_object = &GameObject::Create("GameCore");
        module = &m_object->AddComponent<Main::GameCoreModule>();
        // Injection comes last because the module takes the result screen and the loading state
        // from the bindings above.
        platform::assets::InjectGameObject(*m_object, c);
    }
    // Runs before the base destructor, so the module is gone before the container it was injected
    // from is disposed.
    ~GameCoreTest() override {
        if (m_object) platform::engine::Object::DestroyImmediate(*m_object);
    }
    void DestroyModule() {
        platform::engine::Object::DestroyImmediate(*m_object);
        // This is a plain pointer that doesn't notice the destruction; without the reset the
        // destructor would destroy the object a second time.
        m_object = nullptr;
    }
    // index counts from zero and number from one, so 2 and 3 both mean L3 while it is played. Just
    // after a win the index has moved on and the two are equal, a state that Progress alone can't
    // produce.
    void SetProgress(int index, int number, int subLevel) {
        Progress(index, subLevel);
        user->Data()->CurrentLevelNumber = number;
    }

    FakeResultScreen resultScreen;
    FakeLoadingState loadingState;
    Main::GameCoreModule* module = nullptr;

private:
    GameObject* m_object = nullptr;
};

struct SublevelCase {
    int index, number, subLevel;
    const char* expected;
};

// With index 2 and number 3 the two agree, so sub-level 1 of L3 gives "b". With 3 and 3 the number
// still names the level just won, so its last sub-level "c" is reported and the stored 0 is
// ignored. In the last case L3 has sub-levels 0 to 2, so 7 becomes 2, again "c".
TEST_F(GameCoreTest, SublevelIdIsThePlayedOneOrTheLastOfTheLevelJustWon) {
    const SublevelCase cases[] = {
        {2, 3, 1, "b"},  // playing level 3
        {3, 3, 0, "c"},  // level 3 won: the index moved on, the number not yet
        {2, 3, 7, "c"},  // a sub-level past the end is clamped
    };
    for (const auto& c : cases) {
        SetProgress(c.index, c.number, c.subLevel);
        EXPECT_EQ(module->GetSublevelId(), c.expected) << c.index << "/" << c.number << "/" << c.subLevel;
    }
}

TEST_F(GameCoreTest, EveryEventWithDefaultsCarriesTheTypedDefaultParametersAfterItsOwn) {
    SetProgress(2, 3, 1);
    user->SetCoinsCount(120);
    world.Advance(2.9);
    auto& analytics = world.Container().Resolve<Tolmo::Analytics::IAnalytics>();
    Tolmo::Analytics::AnalyticsEvent event("game_start_level");
    event.AddParameter("own", 7);
    analytics.CustomEvent(event, Tolmo::Analytics::AnalyticsType::Default, true);
    analytics.CustomEvent("no_defaults", nullptr, Tolmo::Analytics::AnalyticsType::UA, false);

    ASSERT_EQ(recorder.Events().size(), 2u);
    const auto& sent = recorder.Events()[0].Parameters;
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"own", "secs_in_game", "level_number", "sublevel_id", "coins"}));
    EXPECT_EQ(*sent.Find("secs_in_game"), ParameterValue(int32_t{2})) << "whole seconds, cut toward zero";
    EXPECT_EQ(*sent.Find("level_number"), ParameterValue(int32_t{3}));
    EXPECT_EQ(*sent.Find("sublevel_id"), ParameterValue(std::string("b")));
    EXPECT_EQ(*sent.Find("coins"), ParameterValue(120.0)) << "a double even for whole amounts";
    EXPECT_EQ(
        event.ToString(),
        R"(game_start_level ("own": "7", "secs_in_game": "2", "level_number": "3", "sublevel_id": "b", "coins": "120"))")
        << "the defaults land in the caller's own event";
    // The filler is registered here too, but this event was sent with defaults off and so stays
    // empty. Its UA mask covers Firebase and leaves out AppMetrica.
    EXPECT_TRUE(recorder.Events()[1].Parameters.Empty());
    EXPECT_TRUE(recorder.Events()[1].ReachesService(Tolmo::Analytics::AnalyticsType::Firebase));
    EXPECT_FALSE(recorder.Events()[1].ReachesService(Tolmo::Analytics::AnalyticsType::AppMetrica));

    DestroyModule();
    // Defaults are asked for again, so a missing level_number means the filler itself is gone and
    // not merely switched off for this event.
    analytics.CustomEvent("after", nullptr, Tolmo::Analytics::AnalyticsType::Default, true);
    EXPECT_FALSE(recorder.Events().back().Parameters.Contains("level_number")) << "the filler goes with the module";
}

// NeedWaitLoadingScreen is the opposite of the loading state's IsComplete and is worked out at
// each call, so changing the fake's flag takes effect without a frame in between.
TEST_F(GameCoreTest, HoldsTheLoadingScreenUntilTheLoadingStateIsLeftAndHandsSessionsOn) {
    EXPECT_TRUE(module->NeedWaitLoadingScreen());
    loadingState.complete = true;
    EXPECT_FALSE(module->NeedWaitLoadingScreen());

    Main::SessionArgs session;
    module->ShowResult(session);
    ASSERT_EQ(resultScreen.shown.size(), 1u);
    EXPECT_EQ(resultScreen.shown[0].second, &session);
    EXPECT_EQ(module->TypeName(), "GameCoreModule");
}

// L3 has three sub-levels, so 0 to 2 are valid. A stored 3 is logged and replaced by 0, which
// gives "a". This differs from GetSublevelId, which clamps to the last sub-level.
TEST_F(GameCoreTest, TargetSubLevelPastTheEndIsLoggedAndTheFirstIsPlayed) {
    SetProgress(2, 3, 1);
    EXPECT_EQ(Main::UserExtension::GetTargetLevelId(*user, *config), "b");
    SetProgress(5, 6, 3);  // past the catalogue: the built-in rule repeats L3 for index 5
    EXPECT_EQ(Main::UserExtension::GetTargetLevelId(*user, *config), "a");
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Error,
                                      "Can't start levelIndex(5) with subLevelIndex(3), because total sublevels 3"));
}

// Widget data is keyed by its class: asking twice for the same one gives the same object and a
// list of one. GetWidgetArgs only looks and returns null for a class that was never created.
TEST(SessionArgsTest, WidgetDataIsOnePerClassAndClearKeepsTheList) {
    using Tolmo::ResultScreen::UI::Panels::MoneyProfitData;
    using Tolmo::ResultScreen::UI::Panels::ResultTitleWidgetData;
    Main::SessionArgs session;
    auto first = session.GetOrCreateWidgetArgs<MoneyProfitData>();
    EXPECT_EQ(session.GetOrCreateWidgetArgs<MoneyProfitData>(), first);
    EXPECT_EQ(session.WidgetArgs().size(), 1u);
    EXPECT_EQ(session.GetWidgetArgs<ResultTitleWidgetData>(), nullptr);
    session.IsWin = true;
    session.RestartsCount = 2;
    // The address is kept to show that Clear empties the list in place, so code that holds a
    // reference to it goes on seeing this session's data.
    const auto* list = &session.WidgetArgs();
    session.Clear();
    EXPECT_EQ(&session.WidgetArgs(), list);
    EXPECT_TRUE(session.WidgetArgs().empty());
    EXPECT_FALSE(session.IsWin);
    EXPECT_EQ(session.RestartsCount, 0);
}

TEST_F(GameCoreTest, DebugOptionsDriveTheLevelAndReportTheLevelNumberChange) {
    Debug::DebugGame* options = module->DebugOptions();
    ASSERT_NE(options, nullptr);
    auto& console = platform::debug::DebugConsole::Instance();
    ASSERT_EQ(console.OptionContainers().size(), 1u);
    std::vector<std::string> changed;
    auto subscription = options->PropertyChanged().Subscribe(
        [&](platform::debug::OptionContainer&, const std::string& name) { changed.push_back(name); });
    world.Step();
    // Whatever the first step reported is dropped, so that only the effects of the commands below
    // are compared.
    changed.clear();

    EXPECT_TRUE(console.Execute("Game/LevelNumber=3"));
    // The console takes the one-based number: 3 is stored as index 2, which is L3.
    EXPECT_EQ(user->Data()->CurrentLevelIndex.Value(), 2);
    changed.clear();  // the console itself reports the write
    world.Step();
    // The step after the write reports both names, in this order, because the number and the id
    // both follow from the changed index.
    EXPECT_EQ(changed, (std::vector<std::string>{"LevelNumber", "LevelId"}));
    EXPECT_EQ(console.GetValueText("Game", "LevelId"), "L3");

    int completes = 0;
    auto complete = proxy->OnLevelCompleteEvent().Subscribe([&] { ++completes; });
    EXPECT_TRUE(console.Execute("Game/CompleteLevel"));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(console.Execute("Analytics/TestEvent"));
    EXPECT_EQ(recorder.Events().back().Name, "test_event");
    EXPECT_EQ(recorder.Events().back().Mask, Tolmo::Analytics::AnalyticsType::All);
    EXPECT_TRUE(console.Execute("Ads/ClearInterstitialTimer"));
    EXPECT_EQ(ads.clearInterstitialTimer, 1);
    EXPECT_TRUE(console.Execute("User/CoinsCount=50"));
    EXPECT_EQ(StoredUser()["Items"][0]["Value"], 50.0) << "written coins are saved";
}

// The option stores the number less one, and the index must not fall below kCounterMin. Execute
// returns true even for a refused value, so the outcome is read from the index and the log.
TEST_F(GameCoreTest, ADebugLevelNumberWhoseIndexWouldLeaveTheCounterRangeIsRefused) {
    using Modules::Core::Modules::Scripts::Model::User::kCounterMin;
    auto& console = platform::debug::DebugConsole::Instance();
    // A start at 4 lets a refused write, which leaves 4, be told from one that went through.
    Progress(4);
    EXPECT_TRUE(console.Execute("Game/LevelNumber=-2147483648"));
    EXPECT_EQ(user->Data()->CurrentLevelIndex.Value(), 4) << "unchanged";
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Warning, "level number -2147483648"));
    // Less one this is -2147483648, which still fits an int but lies one below kCounterMin, so it
    // is refused.
    EXPECT_TRUE(console.Execute("Game/LevelNumber=-2147483647"));
    EXPECT_EQ(user->Data()->CurrentLevelIndex.Value(), 4) << "its index would be at the limit";
    // The lowest number accepted: less one it is -2147483647, exactly kCounterMin.
    EXPECT_TRUE(console.Execute("Game/LevelNumber=-2147483646"));
    EXPECT_EQ(user->Data()->CurrentLevelIndex.Value(), kCounterMin);
    EXPECT_TRUE(console.Execute("Game/LevelNumber=2147483647"));
    EXPECT_EQ(user->Data()->CurrentLevelIndex.Value(), 2147483646);
    world.Step();
    // Reading adds the one back: 2147483646 becomes 2147483647, the largest int, so the highest
    // number survives the round trip.
    EXPECT_EQ(console.GetValueText("Game", "LevelNumber"), "2147483647");
}

TEST_F(GameCoreTest, ReloadLevelShowsTheCurrentSubLevelKeepingItWhenAlreadyShown) {
    Debug::DebugGame* options = module->DebugOptions();
    ASSERT_NE(options, nullptr);
    SetProgress(2, 3, 1);
    options->ReloadLevel();
    ASSERT_TRUE(RunUntilShown("b"));
    auto* shown = levelLoader->CurrentLevel();
    options->ReloadLevel();
    // The frames give a reload time to replace the level, so an unchanged pointer afterwards means
    // that none was started.
    world.RunFrames(3);
    EXPECT_EQ(levelLoader->CurrentLevel(), shown) << "the same sub-level stays as it is";

    // Only the sub-level changes, from 1 to 2 within L3, so the reload has to tell levels apart by
    // sub-level id and not by level index.
    SetProgress(2, 3, 2);
    options->ReloadLevel();
    ASSERT_TRUE(RunUntilShown("c"));
    EXPECT_FALSE(levelLoader->HasLoader("b")) << "the other sub-level was taken down and unloaded";
}

}  // namespace
