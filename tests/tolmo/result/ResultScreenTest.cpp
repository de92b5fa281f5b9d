// The result screen's sequence for a finished level, the session filler, and the multiplier table.
#include <gtest/gtest.h>

#include <set>

#include "support/Records.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/result/ResultScreenController.h"
#include "tolmo/result/ResultScreenData.h"
#include "tolmo/result/ResultScreenSessionFiller.h"
#include "tolmo/ui/UITemplates.h"

namespace {

using namespace Tolmo::ResultScreen;
using namespace Tolmo::ResultScreen::UI::Panels;
using Item = Tolmo::GameCore::Configs::GameCoreConfig::ResultScreenItem;
using Tolmo::GameCore::Configs::ResultScreenType;
using Tolmo::GameCore::Main::SessionArgs;

// The name is used for Module and UiPanel steps and ignored for other types. A step has one type,
// so the move in the module branch never empties a name the panel branch still needs.
Item Step(ResultScreenType type, bool onWin = true, bool onDefeat = true, std::string name = {}) {
    Item item;
    item.m_resultType = type;
    item.m_onWin = onWin;
    item.m_onDefeat = onDefeat;
    if (type == ResultScreenType::Module) item.m_moduleName = std::move(name);
    if (type == ResultScreenType::UiPanel) item.m_panelReference = platform::assets::AssetReference(name);
    return item;
}

class ResultScreenTest : public flow_testing::FlowFixture {
protected:
    ResultScreenTest() {
        controller = std::make_unique<ResultScreenController>(world.Container());
        menu = proxy->OnReturnToMenuEvent().Subscribe([this] { ++returnsToMenu; });
    }
    // Members are destroyed in reverse order, which would end session before the controller that
    // was given it. Resetting the controller here keeps session alive for longer than its user.
    ~ResultScreenTest() override { controller.reset(); }

    // Session is reused between calls, so anything else a test or the screen put in it is still
    // there on the next Play.
    void Play(bool win, int restarts) {
        session.IsWin = win;
        session.RestartsCount = restarts;
        controller->Show(world.Container(), session);
    }
    bool Shows(std::string_view panel) { return ui->IsShow(ui->GetPanelKey(panel)); }
    // Panels come and go over a few frames.
    bool ShowsSoon(std::string_view panel) {
        return world.RunUntil([&] { return Shows(panel); }, 30);
    }
    // Waits until the manager no longer has the panel, which is more than being out of sight. A
    // timeout fails the test but lets it go on.
    void HideKey(const std::string& key) {
        ui->HidePanel(key);
        EXPECT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel(key); }, 30));
    }
    void Hide(std::string_view panel) { HideKey(ui->GetPanelKey(panel)); }

    std::unique_ptr<ResultScreenController> controller;
    SessionArgs session;
    int returnsToMenu = 0;
    platform::engine::Connection menu;
};

// The name also becomes the suffix of the generated test name, so it must be unique and made of
// letters, digits or underscores.
struct FirstPanelCase {
    const char* name;
    bool win;
    int restarts;
    bool showLosePanelOnLose;
    std::string_view panel;
};
// Without this, the test framework would print a failing parameter as raw bytes.
void PrintTo(const FirstPanelCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstPanelTest : public ResultScreenTest, public ::testing::WithParamInterface<FirstPanelCase> {};

TEST_P(FirstPanelTest, TheResultStepShowsThePanelForTheOutcome) {
    const auto& c = GetParam();
    config->m_showLosePanelOnLose = c.showLosePanelOnLose;
    // One Result step is enough to reach each of the outcome panels, so the choice between them is
    // made inside that step.
    config->m_resultScreenItems = {Step(ResultScreenType::Result)};
    Play(c.win, c.restarts);
    EXPECT_TRUE(ShowsSoon(c.panel));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Info,
                                      "ShowNextScreen [ResultScreenItem m_resultType=Result]"));
    // The panel is still up, so the sequence has not ended.
    EXPECT_EQ(returnsToMenu, 0);
}

// A win gives the result panel. A loss with a restart left gives the restart panel whatever the
// flag says. With no restart left, the flag decides: the lose panel if it is set, the result panel
// if not.
INSTANTIATE_TEST_SUITE_P(Outcomes, FirstPanelTest,
                         ::testing::Values(FirstPanelCase{"Won", true, 0, true, kResultPanel},
                                           FirstPanelCase{"LostWithRestartLeft", false, 1, true, kRestartPanel},
                                           FirstPanelCase{"LostWithRestartLeftNoLosePanel", false, 1, false,
                                                          kRestartPanel},
                                           FirstPanelCase{"LostFinally", false, 0, true, kLosePanel},
                                           FirstPanelCase{"LostFinallyNoLosePanel", false, 0, false, kResultPanel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultScreenTest, AFinalLossGoesLosePanelThenResultPanelThenSkipsWinOnlyStepsAndReturnsToMenu) {
    // The Undefined step must be passed over for the lose panel to appear, and the module step is
    // for wins alone, so this loss has to skip it.
    config->m_resultScreenItems = {Step(ResultScreenType::Undefined), Step(ResultScreenType::Result),
                                   Step(ResultScreenType::Module, true, false, "RateUsModule")};
    Play(false, 0);
    ASSERT_TRUE(ShowsSoon(kLosePanel));
    // The data is taken while the panel is up, since TryGetPanel gives null once it has been
    // hidden. The shared pointer keeps the callback usable after that.
    auto data = std::dynamic_pointer_cast<LosePanelData>(ui->TryGetPanel(ui->GetPanelKey(kLosePanel))->BaseData());
    ASSERT_TRUE(data && data->EventReturnToMenu);
    Hide(kLosePanel);
    data->EventReturnToMenu();  // the decline button or the timer
    ASSERT_TRUE(ShowsSoon(kResultPanel));
    auto result =
        std::dynamic_pointer_cast<ResultPanelData>(ui->TryGetPanel(ui->GetPanelKey(kResultPanel))->BaseData());
    // Compares addresses: the panel data refers to the test's own session and not to a copy.
    EXPECT_EQ(&result->Args, &session);
    EXPECT_EQ(returnsToMenu, 0);

    Hide(kResultPanel);
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Info,
                                      "Not show  [ResultScreenItem m_resultType=Module m_moduleName=RateUsModule]"));
    // Hiding the result panel leads to the win-only step, which is logged as not shown, and then
    // to a single return to the menu.
    EXPECT_EQ(returnsToMenu, 1);
}

TEST_F(ResultScreenTest, StepsThatCannotBeShownAreSkipped) {
    config->m_resultScreenItems = {Step(ResultScreenType::Module, true, true, "NoSuchModule")};
    Play(true, 0);
    // No frame is run between Play and this check, so the skip and the return both happen within
    // the call. The counter is not reset, which is why the second run expects 2.
    EXPECT_EQ(returnsToMenu, 1) << "an unknown module is passed over and the sequence ends";
    config->m_resultScreenItems = {};
    Play(false, 0);
    EXPECT_EQ(returnsToMenu, 2) << "no steps: back to the menu at once";
}

TEST_F(ResultScreenTest, APanelStepGoesOnWhenThatPanelIsHidden) {
    const std::string step = "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a";
    // The step refers to its panel by this key, so the template has to be registered before Play.
    Tolmo::UI::RegisterPlaceholderPanel(step, "Step");
    config->m_resultScreenItems = {Step(ResultScreenType::UiPanel, true, true, step), Step(ResultScreenType::Result)};
    Play(true, 0);
    EXPECT_TRUE(world.RunUntil([&] { return ui->IsShow(step); }, 30));
    // The Result step must wait while the panel of the step before it is still showing.
    EXPECT_FALSE(Shows(kResultPanel));
    HideKey(step);
    EXPECT_TRUE(ShowsSoon(kResultPanel));
}

TEST_F(ResultScreenTest, ARestartStopsTheSequenceAndTakesTheResultPanelDown) {
    // With a second Result step there is something left to go on to, so the restart stops the
    // sequence midway and not at its end.
    config->m_resultScreenItems = {Step(ResultScreenType::Result), Step(ResultScreenType::Result)};
    Play(true, 0);
    ASSERT_TRUE(ShowsSoon(kResultPanel));
    proxy->OnLevelRestart();
    EXPECT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel(ui->GetPanelKey(kResultPanel)); }, 30));
    EXPECT_EQ(returnsToMenu, 0);
    // Shown directly through the manager this time, outside any sequence.
    ui->ShowPanel(ui->GetPanelKey(kResultPanel));
    ASSERT_TRUE(ShowsSoon(kResultPanel));
    Hide(kResultPanel);
    EXPECT_EQ(returnsToMenu, 0) << "a stopped sequence ignores its panels";
}

class ResultSessionFillerTest : public flow_testing::FlowFixture {
protected:
    // The result data is bound before the roots are resolved, and the multipliers before the
    // filler is made from the container.
    ResultSessionFillerTest() {
        auto& c = world.Container();
        resultData = &Tolmo::Data::DataModel::BindData<DataModel::ResultScreenData>(c);
        c.ResolveRoots();
        multipliers.m_levelMultipliersItems = {{0, {2, 3}}, {2, {5}}};
        c.BindInstance(multipliers);
        filler = std::make_unique<ResultScreenSessionFiller>(c);
    }
    // Declared before filler, so it is destroyed after it.
    LevelMultipliersConfig multipliers;
    DataModel::ResultScreenData* resultData = nullptr;
    std::unique_ptr<ResultScreenSessionFiller> filler;
};

TEST_F(ResultSessionFillerTest, AddsMissingTitleAndLevelAndAlwaysSetsTheMultiplier) {
    // Level number 1 is level index 0, whose list is {2, 3}. Try index 1 picks the second entry,
    // so the multiplier must be 3.
    user->Data()->CurrentLevelNumber = 1;
    resultData->Data()->ProfitMultiplierTryIndex = 1;
    SessionArgs session;
    session.IsWin = true;
    // The odd value 99 differs from the current level 1, so an overwritten record would show.
    session.GetOrCreateWidgetArgs<ResultLevelWidgetData>()->LevelNumber = 99;
    auto profit = session.GetOrCreateWidgetArgs<MoneyProfitData>();
    profit->SoftMoneyProfit = 40;
    // The checks follow at once with no frame run, so the filler must do its work during Fire.
    signals->Fire(Tolmo::GameCore::Main::SessionArgsSignal{session});

    EXPECT_TRUE(session.GetWidgetArgs<ResultTitleWidgetData>()->IsWin);
    EXPECT_EQ(session.GetWidgetArgs<ResultLevelWidgetData>()->LevelNumber, 99) << "an existing record is kept";
    // The same object is still in place, so the filler completes an existing profit record and
    // does not swap it.
    EXPECT_EQ(session.GetWidgetArgs<MoneyProfitData>(), profit);
    EXPECT_EQ(profit->Multiplier, 3) << "level index 0, second try";
    EXPECT_TRUE(profit->IsWin);
    // The multiplier is stored beside the profit and not applied to it: 40 stays 40 and does not
    // become 120.
    EXPECT_EQ(profit->SoftMoneyProfit, 40);
}

TEST(LevelMultipliersConfigTest, MultiplierForALevelAndTry) {
    testing_support::TestWorld world;  // the random pick draws from the world's generator
    LevelMultipliersConfig config;
    EXPECT_EQ(config.GetLevelMultiplier(0, 0), 1) << "no items: none";
    // Try index 9 runs past the end of {2, 3} and stays on the last entry, 3. An empty list gives
    // 1, the same as no item at all.
    config.m_levelMultipliersItems = {{0, {2, 3}}, {2, {}}, {3, {4}}};
    config.m_showMultiplierEachLevel = 2;
    struct Case {
        int level, tryIndex, expected;
    };
    // Level 2 has an empty list; levels 1 and 5 have no item and fall between the offers.
    for (const Case& c : {Case{0, 0, 2}, Case{0, 1, 3}, Case{0, 9, 3}, Case{2, 0, 1}, Case{1, 0, 1}, Case{5, 0, 1}}) {
        EXPECT_EQ(config.GetLevelMultiplier(c.level, c.tryIndex), c.expected) << c.level << "/" << c.tryIndex;
    }
}

TEST(LevelMultipliersConfigTest, PastTheConfiguredLevelsEveryNthLevelOffersARandomItemsMultiplier) {
    testing_support::TestWorld world;
    using platform::engine::Random;
    LevelMultipliersConfig config;
    // No item has an empty list, so 1 can only mean "no offer".
    config.m_levelMultipliersItems = {{0, {2, 3}}, {3, {4}}};
    // An offer comes at every second level past the last configured one.
    config.m_showMultiplierEachLevel = 2;
    EXPECT_EQ(config.GetLevelMultiplier(5, 0), 1) << "d = 3 is not a multiple of 2";
    std::set<int> seen;
    for (int seed = 1; seed <= 20; ++seed) {
        // Level 4 is the second past the last configured one (3): an item drawn by the global generator.
        Random::InitState(seed);
        // Repeats the draw expected of the config: index 0 is the item {2, 3}, index 1 is {4}, and
        // try 0 takes the first entry, so the result is 2 or 4.
        const int expected = Random::Range(0, 2) == 0 ? 2 : 4;
        Random::InitState(seed);
        // The seed was set again just before, so the config's draw starts from the same generator
        // state. An extra draw inside GetLevelMultiplier ahead of the item pick could break this
        // match.
        EXPECT_EQ(config.GetLevelMultiplier(4, 0), expected) << "seed " << seed;
        seen.insert(expected);
    }
    // Guards the loop itself: if all 20 seeds picked the same item, the comparisons above would
    // prove little about the choice.
    EXPECT_EQ(seen, (std::set<int>{2, 4})) << "both items are drawn for some seed";
}

}  // namespace
