// The default game flow through the real flow graph and a whole boot: a level of three sub-levels won,
// and a level lost twice with one restart allowed, against the analytics and stored progress the flow
// tables promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Animator.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "support/Content.h"
#include "support/TestWorld.h"
#include "tolmo/ads/TolmoAdsProxy.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/LoadingState.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/result/MoneyProfitWidget.h"
#include "tolmo/result/ResultPanel.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/setup/GameCoreInstallation.h"
#include "tolmo/ui/UIManager.h"

namespace {

namespace Analytics = Tolmo::Analytics;
namespace Boot = Tolmo::Boot;
namespace Configs = Tolmo::GameCore::Configs;
namespace Gameplay = Tolmo::GameCore::Gameplay;
namespace Panels = Tolmo::ResultScreen::UI::Panels;
using Analytics::ParameterValue;
using Analytics::RecordedEvent;
using Analytics::RecordingAnalytics;
using Gameplay::StateManagerProxy;
using Modules::Core::Modules::Scripts::Model::User::User;
using Tolmo::GameCore::GameCoreOptions;
using Tolmo::GameCore::GameCoreSetup;
using Tolmo::GameCore::UI::Panels::MenuPanel;
using UIManager = Tolmo::UI::UIManager;
using nlohmann::json;
using testing_support::TestWorld;

// Binds the recorder as the analytics service (the proxy still wraps it).
// A component installer, so it comes after the analytics installation and its recorder replaces the
// dispatcher.
class RecordingInstaller final : public platform::di::ComponentInstaller {
public:
    // Keeps a reference; the fixture declares the recorder before this installer, so it is
    // destroyed after it.
    explicit RecordingInstaller(RecordingAnalytics& recorder) : m_recorder(recorder) {}
    void InstallBindings() override { Container().Rebind<Analytics::IAnalytics>().FromInstance(m_recorder); }

private:
    RecordingAnalytics& m_recorder;
};

// Boots a small two-level game up to the menu, then lets a test play it by calling what buttons
// and levels would call. Tests step the world until a condition holds and check the events, the
// stored user and the state machine's parameters.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& assets = platform::assets::AssetSystem::Instance();
        ASSERT_EQ(testing_support::LoadContentWithFlowFixtures(assets.Catalog()), "");
        Tolmo::GameCore::RegisterGameCoreTypes();

        // Level 1 has three sub-levels, level 2 one; every sub-level is the placeholder level asset.
        auto config = Tolmo::GameCore::LoadGameCoreConfig(GameCoreOptions::kConfigKey);
        ASSERT_TRUE(config);
        // One restart lets the losing test see both outcomes of a loss: the restart panel first,
        // the lose panel after it.
        config->Restarts = 1;
        config->m_levelsConfig = Configs::LevelsConfig::FromJson(json::parse(R"({"levels_config_list": [
            {"level_id": "one", "sublevel_ids": ["1a", "1b", "1c"]},
            {"level_id": "two", "sublevel_ids": ["2a"]}]})"));
        // Four entries in each list, one for each of the three and one sub-levels above.
        config->m_levelsConfigAddressable = Configs::LevelsConfigAddressable::FromJson(json::parse(R"({
            "levels": ["PlaceholderLevel", "PlaceholderLevel", "PlaceholderLevel", "PlaceholderLevel"],
            "level_infos": [{"name": "1a"}, {"name": "1b"}, {"name": "1c"}, {"name": "2a"}]})"));

        boot = std::make_unique<Boot::GameBoot>(world.Store());
        boot->AddComponentInstaller(recording);
        GameCoreOptions options;
        options.Config = config;
        // Level 2 (index 1) offers x3 first.
        options.Multipliers = std::make_shared<Tolmo::ResultScreen::LevelMultipliersConfig>();
        // The keys are zero-based level indices and the lists give the multipliers in the order
        // they are offered. The winning test plays index 1, so it gets 3 and not 2.
        options.Multipliers->m_levelMultipliersItems = {{0, {2}}, {1, {3, 2}}};
        setup = &Tolmo::GameCore::InstallGameCore(*boot, options);
        // Level assets take a while, so the boot has to wait for the loading state.
        assets.SetLatencyFrames(20);
        boot->Start();
        // The condition is evaluated frame by frame, so it also serves as a probe. If the boot
        // finishes while the loading state is missing or incomplete, bootEndedEarly is set and
        // stays set. The state machine may not exist in the first frames, hence the null checks.
        ASSERT_TRUE(world.RunUntil(
            [&] {
                auto* loading = setup->Scene().StateMachine
                                    ? setup->Scene().StateMachine->GetBehaviour<Gameplay::LoadingState>()
                                    : nullptr;
                if (boot->IsFinished() && !(loading && loading->IsComplete())) bootEndedEarly = true;
                return boot->IsFinished();
            },
            600));
        // These three are borrowed from the container and cached for the tests. They must not be
        // used after the boot is reset.
        proxy = &boot->Container().Resolve<StateManagerProxy>();
        ui = &boot->Container().Resolve<UIManager>();
        user = &boot->Container().Resolve<User>();
        ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<MenuPanel>(); }, 60)) << "the menu comes up";
    }

    // Ends the boot while the world's store and the recorder it was given are still alive.
    void TearDown() override { boot.reset(); }

    template <class TState>
    bool RunUntilIn(int frames = 120) {
        // Casting a null state gives null, so frames with no current state simply count as not
        // there yet.
        return world.RunUntil([&] { return dynamic_cast<TState*>(proxy->CurrentState()) != nullptr; }, frames);
    }
    bool RunUntilPanel(std::string_view name) {
        return world.RunUntil([&] { return ui->IsShow(PanelKey(name)); }, 60);
    }
    bool RunUntilShown(const std::string& levelId) {
        auto& loader = *setup->Scene().LevelLoader;
        // Both conditions are needed: after a win the previous sub-level can still be on screen,
        // so being shown does not tell which one it is.
        return world.RunUntil([&] { return loader.IsLevelShowed() && loader.IsLevel(levelId); }, 120);
    }
    // Presses the real button, so its wiring is tested too. A failed ASSERT here leaves this
    // helper but not the test, so callers wait for the resulting state or level next and stop
    // there if the game did not start.
    void StartFromMenu() {
        auto* menu = ui->TryGetPanel<MenuPanel>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->m_startButton && menu->m_startButton->Press()) << "the start button starts the game";
    }
    // Reads an integer parameter of the flow's state machine. The tests use sublevels, the number
    // still to be won, and restarts, the number still allowed.
    int Param(const char* name) const { return setup->Scene().StateMachine->GetInteger(name); }
    // Parses what is in the store at this moment, not the live user object. Each call is a fresh
    // snapshot, and text that is not JSON makes the parse throw.
    json StoredUser() { return json::parse(world.Store().GetString(std::string(User::kFullTypeName))); }
    std::string PanelKey(std::string_view name) const { return ui->GetPanelKey(name); }

    // Declaration order matters: the recorder comes before the installer that refers to it, and
    // the world before the boot that uses its store.
    TestWorld world;
    RecordingAnalytics recorder;
    RecordingInstaller recording{recorder};
    std::unique_ptr<Boot::GameBoot> boot;
    GameCoreSetup* setup = nullptr;
    StateManagerProxy* proxy = nullptr;
    UIManager* ui = nullptr;
    User* user = nullptr;
    // Set by the wait in SetUp and checked in the boot test.
    bool bootEndedEarly = false;
};

// Reads an event parameter as one exact kind; an int32_t parameter asked for as double fails, as
// no conversion is made. A missing or wrong kind is reported and gives T{}, so the remaining
// checks still run.
template <class T>
T ValueOf(const RecordedEvent& event, const char* key) {
    const ParameterValue* value = event.Find(key);
    EXPECT_NE(value, nullptr) << event.Name << " has no " << key;
    if (!value) return T{};
    EXPECT_TRUE(std::holds_alternative<T>(*value)) << event.Name << "." << key << " is of another kind";
    return std::holds_alternative<T>(*value) ? std::get<T>(*value) : T{};
}

// Checks the parameters that default events share. It expects zero coins, so it suits tests that
// leave the balance alone.
void ExpectDefaults(const RecordedEvent& event, int levelNumber, const std::string& subLevelId) {
    EXPECT_EQ(ValueOf<int32_t>(event, "level_number"), levelNumber) << event.Name;
    EXPECT_EQ(ValueOf<std::string>(event, "sublevel_id"), subLevelId) << event.Name;
    EXPECT_EQ(ValueOf<double>(event, "coins"), 0.0) << event.Name;
    // The value depends on elapsed time, so the call checks just that it is present and an
    // int32_t.
    ValueOf<int32_t>(event, "secs_in_game");
    EXPECT_EQ(event.Mask, Analytics::AnalyticsType::Default) << event.Name;
}

TEST_F(FlowTest, BootEndsInTheMenuAfterTheFirstLevelLoaded) {
    EXPECT_FALSE(bootEndedEarly) << "the game core holds the loading screen until the loading state is left";
    // Resolving the interface has to give the wrapping proxy and not the implementation behind it.
    EXPECT_NE(dynamic_cast<Tolmo::Ads::TolmoAdsProxy*>(&boot->Container().Resolve<Tolmo::Ads::IAds>()), nullptr)
        << "callers get the ads facade";
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Info, "Game state entered: LoadingState"));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Info, "Game state entered: MenuState"));
    EXPECT_NE(dynamic_cast<Gameplay::MenuState*>(proxy->CurrentState()), nullptr);
    // The state before the current one must be the loading state, which shows the boot went
    // straight from loading to the menu.
    EXPECT_NE(dynamic_cast<Gameplay::LoadingState*>(proxy->PreviewState()), nullptr);
    EXPECT_TRUE(ui->IsShow<MenuPanel>());
    EXPECT_TRUE(setup->Scene().LevelLoader->GetLevelResourceLoader("1a").IsLoaded().Value())
        << "the loading state preloads the first target sub-level";
    // Loaded and shown are separate steps: the asset is ready, but nothing is on screen while the
    // menu is up.
    EXPECT_FALSE(setup->Scene().LevelLoader->IsLevelShowed());
    // The first launch's install and milestones come first, without the default parameters.
    ASSERT_EQ(recorder.Names(),
              (std::vector<std::string>{"bi_install", "sessions_start_1", "day_1_session", "game_complete_load"}));
    // Index 1 is sessions_start_1 in the list asserted above, which also guarantees that the index
    // exists.
    EXPECT_EQ(recorder.Events()[1].Mask, Analytics::AnalyticsType::UA);
    EXPECT_FALSE(recorder.Events()[1].Find("session_id"));
    // Index 3 is game_complete_load, the first event here that carries the default parameters. It
    // names level 1 and sub-level 1a because those are what the player would start next.
    ExpectDefaults(recorder.Events()[3], 1, "1a");
    EXPECT_EQ(*recorder.Events()[3].Find("session_id"), ParameterValue(1));
    EXPECT_EQ(json::parse(world.Store().GetString("Tolmo.GameCore.Main.DataModel")), json::object())
        << "the game core's record is stored, empty";
    EXPECT_EQ(json::parse(world.Store().GetString("Tolmo.ResultScreen.DataModel.ResultScreenData")),
              json({{"ProfitMultiplierTryIndex", 0}}));
}

TEST_F(FlowTest, ThreeSubLevelsWon) {
    StartFromMenu();
    ASSERT_TRUE(RunUntilIn<Gameplay::SubLevelStartState>());
    // The count includes the sub-level about to be played, so it begins at 3 and reaches 0 with
    // the last win.
    EXPECT_EQ(Param("sublevels"), 3);
    EXPECT_EQ(Param("restarts"), 1);
    // Taken before any win, to show that the level start itself saves the attempt.
    const json started = StoredUser();
    EXPECT_EQ(started["AttemptsLevel"], 0);
    EXPECT_EQ(started["AttemptsCount"], 1);
    EXPECT_EQ(started["CurrentLevelNumber"], 1);

    const std::vector<std::string> subLevels{"1a", "1b", "1c"};
    for (size_t i = 0; i < subLevels.size(); ++i) {
        // Waiting for the shown sub-level matters, as the win below must apply to the new one and
        // not to the one being replaced.
        ASSERT_TRUE(RunUntilShown(subLevels[i])) << "the loader replaces the shown sub-level";
        // CurrentSubLevel is zero-based, so 1a, 1b and 1c are 0, 1 and 2.
        EXPECT_EQ(user->Data()->CurrentSubLevel.Value(), static_cast<int>(i));
        proxy->OnLevelComplete();
        // Gives 2, 1 and 0. No frame is run in between, so the call itself has to lower the
        // parameter.
        EXPECT_EQ(Param("sublevels"), static_cast<int>(subLevels.size() - i - 1));
    }
    ASSERT_TRUE(RunUntilIn<Gameplay::LevelCompleteState>());
    const json won = StoredUser();
    // The index is zero-based and already points at the second level, with its sub-level back at
    // 0, before the result panel is closed.
    EXPECT_EQ(won["CurrentLevelIndex"]["Value"], 1);
    EXPECT_EQ(won["CurrentSubLevel"]["Value"], 0);
    EXPECT_EQ(won["CurrentLevelNumber"], 1) << "the number of the level just won until the next level start";
    EXPECT_TRUE(RunUntilPanel(Panels::kResultPanel));

    // Stands in for the player dismissing the result; the flow goes on to the menu once the panel
    // is hidden.
    ui->HidePanel(PanelKey(Panels::kResultPanel));
    ASSERT_TRUE(RunUntilIn<Gameplay::MenuState>());
    EXPECT_FALSE(setup->Scene().LevelLoader->IsLevelShowed()) << "the level-end state takes the level down";
    EXPECT_TRUE(setup->Scene().LevelLoader->GetLevelResourceLoader("2a").IsLoaded().Value())
        << "the next level was preloaded behind the result screen";

    // The exact list also shows what is not sent: moving on to 1b and 1c starts no new level
    // event, and winning 1a and 1b completes none.
    ASSERT_EQ(recorder.Names(),
              (std::vector<std::string>{"bi_install", "sessions_start_1", "day_1_session", "game_complete_load",
                                        "game_start_level", "game_complete_level", "level_1_finished"}));
    // An event carries the sub-level current when it was sent, so the start names 1a and the
    // completion, checked below, names 1c.
    ExpectDefaults(*recorder.EventsNamed("game_start_level")[0], 1, "1a");
    const RecordedEvent& complete = *recorder.EventsNamed("game_complete_level")[0];
    EXPECT_EQ(ValueOf<int32_t>(complete, "attempts_count"), 1);
    ExpectDefaults(complete, 1, "1c");
}

TEST_F(FlowTest, AWonLevelPaysItsProfitTimesTheMultiplierThroughTheCoinsPanelAndSavesIt) {
    using CoinsPanel = Modules::Core::Modules::Scripts::UI::Panels::CoinsPanel;
    // Index 1 is the second level. It has to be set before the game starts, since the level start
    // picks the sub-level from it.
    user->Data()->CurrentLevelIndex.SetValue(1);
    // A balance other than zero shows that the profit is added and not written over it: 40 + 150 *
    // 3 = 490.
    user->SetCoinsCount(40);
    // What the game's level does at its end: it writes what the level earned.
    auto profit =
        boot->Container().Resolve<platform::di::SignalBus>().Subscribe<Tolmo::GameCore::Main::SessionArgsSignal>(
            [](const Tolmo::GameCore::Main::SessionArgsSignal& signal) {
                // Sets the profit before multiplication; the panel is expected to show 150 * 3 =
                // 450.
                signal.Args.GetOrCreateWidgetArgs<Panels::MoneyProfitData>()->SoftMoneyProfit = 150;
            });
    StartFromMenu();
    ASSERT_TRUE(RunUntilShown("2a"));
    // This level has a single sub-level, so one win ends it.
    proxy->OnLevelComplete();
    ASSERT_TRUE(RunUntilPanel(Panels::kResultPanel));
    auto* result = ui->TryGetPanel<Panels::ResultPanel>();
    auto* money = result->GetGameObject().GetComponentInChildren<Panels::MoneyProfitWidget>(true);
    ASSERT_TRUE(money && money->IsShowed().Value());
    // The first entry of the list configured for index 1.
    EXPECT_EQ(money->Multiplier(), 3);
    EXPECT_EQ(money->m_multiplierYesTitleText->GetText(), "x3");
    EXPECT_EQ(money->m_multiplierProfitText->GetText(), "450");
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<CoinsPanel>(); }, 60));
    auto* coins = ui->TryGetPanel<CoinsPanel>();
    // The panel still shows the old balance, because no multiplier has been chosen yet.
    EXPECT_EQ(coins->ShowedCoins(), 40);

    // The simulator's rewarded advert plays and pays.
    ASSERT_TRUE(money->m_multiplierYesButton->Press());
    double shownBeforeTheMenu = 0;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // Sampled during the wait, because the coins panel may be gone when the menu arrives.
            // The last value seen while it was up remains, which is where the count ended.
            if (ui->IsShow<CoinsPanel>()) shownBeforeTheMenu = ui->TryGetPanel<CoinsPanel>()->ShowedCoins();
            return dynamic_cast<Gameplay::MenuState*>(proxy->CurrentState()) != nullptr;
        },
        600));
    EXPECT_EQ(shownBeforeTheMenu, 490) << "the coins panel counted up to the balance";
    EXPECT_EQ(user->CoinsCount(), 490);
    // No real balance is negative, so if the record has no Coins item the check below fails
    // instead of passing by chance.
    double stored = -1;
    const json record = StoredUser();
    for (const auto& item : record["Items"]) {
        if (item["Id"] == "Coins") stored = item["ReactiveValue"]["Value"].get<double>();
    }
    EXPECT_EQ(stored, 490) << "the user record in the store holds the new balance";
    // The test never hid this panel, so the flow has to have closed it.
    EXPECT_FALSE(ui->IsShow(PanelKey(Panels::kResultPanel)));
    const std::vector<std::string> names = recorder.Names();
    // Exactly one of each: the offer must not be reported again when it is accepted or when the
    // panel closes.
    EXPECT_EQ(std::count(names.begin(), names.end(), "offer_show_popup"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "offer_accept_popup"), 1);
}

TEST_F(FlowTest, LevelLostTwiceWithOneRestart) {
    // Plays the second level, so that index 1 and number 2 cannot be confused with default values.
    user->Data()->CurrentLevelIndex.SetValue(1);
    StartFromMenu();
    ASSERT_TRUE(RunUntilShown("2a"));
    EXPECT_EQ(Param("restarts"), 1);

    proxy->OnLevelFail();
    ASSERT_TRUE(RunUntilIn<Gameplay::LevelFailState>());
    // The loss has used up the single restart, and still leads to the restart panel because one
    // was left when it happened.
    EXPECT_EQ(Param("restarts"), 0);
    EXPECT_TRUE(recorder.EventsNamed("game_fail_level").empty()) << "a loss with a restart left sends nothing";
    EXPECT_TRUE(RunUntilPanel(Panels::kRestartPanel));

    // What the restart panel's button does.
    ui->HidePanel(PanelKey(Panels::kRestartPanel));
    // Hiding the panel does not restart anything by itself; this call sends the flow back to the
    // sub-level.
    proxy->OnLevelRestart();
    ASSERT_TRUE(RunUntilIn<Gameplay::SubLevelStartState>());
    ASSERT_TRUE(RunUntilShown("2a")) << "the lost sub-level is played again";
    EXPECT_EQ(Param("restarts"), 0) << "the restart does not pass through the level start";
    // The restart is saved as a second attempt at the same level. AttemptsLevel is 1, equal to the
    // zero-based level index, where the winning test sees 0 for the first level.
    const json restarted = StoredUser();
    EXPECT_EQ(restarted["AttemptsLevel"], 1);
    EXPECT_EQ(restarted["AttemptsCount"], 2);

    // No restart is left now, so this loss leads to the lose panel.
    proxy->OnLevelFail();
    ASSERT_TRUE(RunUntilIn<Gameplay::LevelFailState>());
    ASSERT_TRUE(RunUntilPanel(Panels::kLosePanel));
    auto* lose = ui->TryGetPanel(PanelKey(Panels::kLosePanel));
    // The shared pointer keeps the data, and with it the callback, alive after the panel is hidden
    // below.
    auto data = std::dynamic_pointer_cast<Panels::LosePanelData>(lose->BaseData());
    ASSERT_TRUE(data && data->EventReturnToMenu);
    ui->HidePanel(PanelKey(Panels::kLosePanel));
    // Giving up does not go straight to the menu: the result panel comes first and has to be
    // dismissed as well.
    data->EventReturnToMenu();
    ASSERT_TRUE(RunUntilPanel(Panels::kResultPanel));
    ui->HidePanel(PanelKey(Panels::kResultPanel));
    ASSERT_TRUE(RunUntilIn<Gameplay::MenuState>());

    // The restart panel and then the lose panel offer the revive.
    ASSERT_EQ(recorder.Names(), (std::vector<std::string>{"bi_install", "sessions_start_1", "day_1_session",
                                                          "game_complete_load", "game_start_level", "offer_show_popup",
                                                          "game_fail_level", "offer_show_popup"}));
    // The list above puts one offer before game_fail_level and one after it; both must name the
    // same popup.
    for (const RecordedEvent* offer : recorder.EventsNamed("offer_show_popup")) {
        EXPECT_EQ(ValueOf<std::string>(*offer, "popup_name"), "level_revive");
    }
    // Taking the first element is sound because the asserted list holds exactly one such event.
    const RecordedEvent& fail = *recorder.EventsNamed("game_fail_level")[0];
    // Counts the first try and the restart, in agreement with AttemptsCount in the stored user.
    EXPECT_EQ(ValueOf<int32_t>(fail, "attempts_count"), 2);
    ExpectDefaults(fail, 2, "2a");
    EXPECT_EQ(StoredUser()["CurrentLevelIndex"]["Value"], 1) << "a lost level is played again";
}

}  // namespace
