// The result screen's drawn panels in a world of the framework alone: the lose and restart panels' revive
// offer and countdown, the result panel's widget queues, and the money-profit widget's offer, payout and
// try index; and the result panel kept behind a module that the next step opens.
#include <gtest/gtest.h>

#include <set>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "support/Records.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/LoadingModuleConfig.h"
#include "tolmo/modules/ModulePart.h"
#include "tolmo/modules/ModulesContainer.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/modules/PrefabModuleInstaller.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/result/LosePanel.h"
#include "tolmo/result/MoneyProfitWidget.h"
#include "tolmo/result/ResultPanel.h"
#include "tolmo/result/ResultScreenController.h"
#include "tolmo/result/ResultScreenData.h"
#include "tolmo/result/ResultScreenSessionFiller.h"
#include "tolmo/result/ResultScreenTemplates.h"
#include "tolmo/result/ResultWidgets.h"
#include "tolmo/rewards/CoinsAwaiter.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"

namespace {

using namespace Tolmo::ResultScreen;
using namespace Tolmo::ResultScreen::UI::Panels;
using Item = Tolmo::GameCore::Configs::GameCoreConfig::ResultScreenItem;
using Tolmo::GameCore::Configs::ResultScreenType;
using Tolmo::GameCore::Main::SessionArgs;
using CoinsPanel = Modules::Core::Modules::Scripts::UI::Panels::CoinsPanel;
namespace TM = Tolmo::Modules;

// The template is registered under this key and the module's asset reference is built from it. If
// the two differed, the module could not be loaded.
constexpr const char* kTestModuleKey = "e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1";

class TestModule final : public TM::ModulePart<TestModule, TM::Module> {
public:
    // The one name for the module: the loader configuration, the container lookup and the step
    // that asks for it must all use this text.
    static constexpr std::string_view kTypeName = "TestModule";
};

// Builds one entry of the result sequence. The flags choose whether it runs after a win, a defeat
// or both, and the module name is dropped for every type except Module.
Item Step(ResultScreenType type, bool onWin = true, bool onDefeat = true, std::string module = {}) {
    Item item;
    item.m_resultType = type;
    item.m_onWin = onWin;
    item.m_onDefeat = onDefeat;
    if (type == ResultScreenType::Module) item.m_moduleName = std::move(module);
    return item;
}

// Drives the result sequence as the game would. Play fills a session and shows it through the
// controller, Shown and Gone run frames until a panel has come or left, and the tests press the
// drawn buttons. The outcome is read from the two counters, the user's coins, the advert fake and
// the recorded events.
class ResultPanelsTest : public flow_testing::FlowFixture {
protected:
    ResultPanelsTest() {
        auto& c = world.Container();
        // The data is bound before the roots are resolved and before the controller is made from
        // the same container. The reference kept here lets tests set and read the try index
        // directly.
        resultData = &Tolmo::Data::DataModel::BindData<DataModel::ResultScreenData>(c);
        signals->DeclareSignal<Tolmo::Rewards::CoinsAwaiter>().OptionalSubscriber();
        c.ResolveRoots();
        RegisterResultScreenPanelTemplates();
        Modules::Core::Modules::Scripts::UI::Panels::RegisterCoinsPanelTemplate();
        controller = std::make_unique<ResultScreenController>(c);
        menu = proxy->OnReturnToMenuEvent().Subscribe([this] { ++returnsToMenu; });
        restart = proxy->OnLevelRestartEvent().Subscribe([this] { ++restarts; });
        // The starting point for the numbers in the tests: a sequence of one result step, a
        // countdown of 5 seconds and 1000 coins. A test that needs something else changes it
        // before calling Play.
        config->m_resultScreenItems = {Step(ResultScreenType::Result)};
        config->m_retryTimerSeconds = 5;
        user->SetCoinsCount(1000);
    }
    // testModule is a member of this class and is destroyed before the base class's members, so
    // the pointer to it must leave the loader's list here. The controller goes first, while the
    // world it works with still exists.
    ~ResultPanelsTest() override {
        controller.reset();
        loaderConfigs.m_configs.clear();
    }

    // A plain module under the name TestModule.
    void AddTestModule() {
        platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
            kTestModuleKey, [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
                auto& root = platform::engine::GameObject::Create("TestModule", parent);
                root.AddComponent<TM::PrefabModuleInstaller>();
                root.AddComponent<TestModule>();
                return root;
            });
        testModule.m_name = std::string(TestModule::kTypeName);
        testModule.m_moduleRef = TM::ModuleAssetReference(kTestModuleKey);
        loaderConfigs.m_configs.push_back(&testModule);
    }
    // Gives null both for a module that is not loaded and for one that is loaded but not showing,
    // so a test can poll it through the whole opening and closing.
    TM::Module* ShownTestModule() {
        auto* module =
            world.Container().Resolve<TM::ModulesController>().Container().TryGetModule(TestModule::kTypeName);
        return module && module->IsShowed().Value() ? module : nullptr;
    }

    // The session is cleared first, so nothing from an earlier call stays in it. With the default
    // multiplier of 1 there is no offer to multiply the profit. Each widget finds its own
    // arguments in the session, and a widget without them is left out.
    void Play(bool win, int restartsLeft, int multiplier = 1, double profit = 0) {
        session.Clear();
        session.IsWin = win;
        session.RestartsCount = restartsLeft;
        auto money = session.GetOrCreateWidgetArgs<MoneyProfitData>();
        money->Multiplier = multiplier;
        money->IsWin = win;
        money->SoftMoneyProfit = profit;
        session.GetOrCreateWidgetArgs<ResultTitleWidgetData>()->IsWin = win;
        session.GetOrCreateWidgetArgs<ResultLevelWidgetData>()->LevelNumber = 4;
        controller->Show(world.Container(), session);
    }
    // Runs frames until the panel has reached the Show state. The state is checked once more at
    // the end because the wait may also stop at the frame limit, with a panel that exists but is
    // still opening; that counts as not shown.
    template <class TPanel>
    TPanel* Shown(int frames = 30) {
        TPanel* panel = nullptr;
        world.RunUntil(
            [&] {
                panel = ui->TryGetPanel<TPanel>();
                return panel && panel->State() == Tolmo::UI::PanelState::Show;
            },
            frames);
        return panel && panel->State() == Tolmo::UI::PanelState::Show ? panel : nullptr;
    }
    // Waits until the panel is no longer shown and returns false if it is still up when the frames
    // run out.
    template <class TPanel>
    bool Gone(int frames = 60) {
        return world.RunUntil([&] { return !ui->IsShow<TPanel>(); }, frames);
    }
    // Keeps the names that start with offer_ in the order they were recorded, so comparing the
    // whole list also catches a doubled event or a wrong order.
    std::vector<std::string> Offers() const {
        std::vector<std::string> names;
        for (const std::string& name : recorder.Names()) {
            if (name.rfind("offer_", 0) == 0) names.push_back(name);
        }
        return names;
    }
    // Looks at the latest event of that name. A missing event, a missing parameter and a value
    // that is not a string all give an empty text, which matches no popup name.
    std::string PopupOf(const std::string& name) const {
        const auto events = recorder.EventsNamed(name);
        if (events.empty()) return {};
        const auto* value = events.back()->Find("popup_name");
        return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : std::string();
    }
    // The argument true includes inactive objects. The widget hides itself when it has nothing to
    // offer and would not be found otherwise.
    MoneyProfitWidget* Money() {
        auto* panel = Shown<ResultPanel>();
        return panel ? panel->GetGameObject().GetComponentInChildren<MoneyProfitWidget>(true) : nullptr;
    }
    // Reads the amount from the saved record and not from the live user, which shows that a payout
    // was written. -1 means that there is no coins entry, which a stored 0 could not tell apart.
    double StoredCoins() {
        const nlohmann::json stored = StoredUser();
        for (const auto& item : stored["Items"]) {
            if (item["Id"] == "Coins") return item["ReactiveValue"]["Value"].get<double>();
        }
        return -1;
    }

    std::unique_ptr<ResultScreenController> controller;
    DataModel::ResultScreenData* resultData = nullptr;
    SessionArgs session;
    int returnsToMenu = 0;
    int restarts = 0;
    platform::engine::Connection menu;
    platform::engine::Connection restart;
    TM::LoadingModuleConfig testModule;
};

// These names are used outside the classes, as remote keys and as popup names in events, so a
// rename in the code must not change them.
TEST(ResultNamesTest, PanelNamesAndRemoteKeysAreTheRequiredOnes) {
    testing_support::TestWorld world;
    const std::pair<std::string_view, std::string_view> names[] = {
        {ResultPanel::kFullTypeName, "Tolmo.ResultScreen.UI.Panels.ResultPanel"},
        {LosePanel::kFullTypeName, "Tolmo.ResultScreen.UI.Panels.LosePanel"},
        {RestartPanel::kFullTypeName, "Tolmo.ResultScreen.UI.Panels.RestartPanel"},
        {CoinsPanel::kFullTypeName, "Modules.Core.Modules.Scripts.UI.Panels.CoinsPanel"},
        {LosePanel::kPopupName, "level_revive"},
    };
    for (const auto& [actual, required] : names) EXPECT_EQ(actual, required);
    // A freshly added widget must carry this name by default, as the offer events report it.
    EXPECT_EQ(world.Create("Money").AddComponent<MoneyProfitWidget>().m_placementPopupName,
              "result_screen_multi_coins");
    LevelMultipliersConfig multipliers;
    EXPECT_TRUE(multipliers.HasRemoteField("levels_multipliers_config_list"));
    EXPECT_TRUE(multipliers.HasRemoteField("show_multiplier_each_level"));
    // The remote form of the table.
    ASSERT_TRUE(
        multipliers.ApplyRemoteValue("levels_multipliers_config_list",
                                     R"([{"level": 0, "multipliers": [4, 2]}, {"level": 1, "multipliers": [3]}])"));
    EXPECT_EQ(multipliers.GetLevelMultiplier(0, 0), 4);
    // The index 5 lies far beyond the single entry of level 1, and the lookup still gives that
    // entry, 3, instead of failing.
    EXPECT_EQ(multipliers.GetLevelMultiplier(1, 5), 3);
}

// ---- Lose and restart panels

struct OfferCase {
    const char* name;
    bool restartPanel;
    // What the player does with the offer. ReviveAdvertFails presses the same button as Revive,
    // and only the answer of the advert differs.
    enum Action { Decline, TimerRunsOut, Revive, ReviveAdvertFails } action;
    std::vector<std::string> offers;
    bool toResultPanel;
    int restarts;
    // Rewarded adverts asked for. Reviving from the lose panel needs one, while the restart panel
    // revives without.
    int advertRequests;
};
// Lets the test framework print a failing case by its name instead of as raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class LoseOfferTest : public ResultPanelsTest, public ::testing::WithParamInterface<OfferCase> {};

// The number of restarts left selects the panel: with 1 the restart panel comes, with 0 the lose
// panel. Both are then driven through the same members, as RestartPanel derives from LosePanel.
TEST_P(LoseOfferTest, TheReviveOffer) {
    const OfferCase& c = GetParam();
    Play(false, c.restartPanel ? 1 : 0);
    LosePanel* panel = c.restartPanel ? Shown<RestartPanel>() : Shown<LosePanel>();
    ASSERT_TRUE(panel);
    ASSERT_EQ(dynamic_cast<RestartPanel*>(panel) != nullptr, c.restartPanel);
    // Frames run before the panel is looked at again, and it may be destroyed by then. The Ref can
    // be tested for that, while the plain pointer could not.
    const platform::engine::Ref<LosePanel> kept(panel);
    switch (c.action) {
        case OfferCase::Decline:
            panel->m_declineButton->Press();
            // The countdown ending in the same frame leads on no second time.
            panel->OnReturnToMenu();
            break;
        case OfferCase::TimerRunsOut:
            // Just past the 5 seconds that the fixture sets, so the countdown has ended by itself.
            world.Advance(5.1);
            break;
        case OfferCase::Revive:
        case OfferCase::ReviveAdvertFails:
            panel->m_reviveDefaultButton->Press();
            // The callback is checked first because the restart panel asks for no advert and
            // leaves it empty. Calling an empty std::function would throw.
            if (c.action == OfferCase::Revive && ads.onSuccess) ads.onSuccess();
            if (c.action == OfferCase::ReviveAdvertFails && ads.onError) ads.onError("no_fill");
            break;
    }
    world.RunFrames(10);
    EXPECT_EQ(Offers(), c.offers);
    for (const std::string& offer : c.offers) EXPECT_EQ(PopupOf(offer), "level_revive") << offer;
    EXPECT_EQ(ads.rewardedRequests, c.advertRequests);
    EXPECT_EQ(restarts, c.restarts);
    // Declining and running out of time lead to the result panel. A revive restarts the level
    // instead, and a failed advert keeps the player on the lose panel.
    EXPECT_EQ(Shown<ResultPanel>(5) != nullptr, c.toResultPanel);
    if (c.action == OfferCase::ReviveAdvertFails) {
        ASSERT_TRUE(kept);
        EXPECT_TRUE(ui->IsShow<LosePanel>()) << "a failed advert leaves the panel open";
        EXPECT_TRUE(kept->m_timerWidget->IsCounting()) << "and its countdown runs on";
    }
    // No row gets as far as the menu, since the result panel would have to be left first.
    EXPECT_EQ(returnsToMenu, 0);
}

// The lose panel reports the showing and then a skip or an accept. The restart panel reports only
// the showing, whatever the player does next. A countdown that runs out is reported as a skip,
// just like a press on decline.
INSTANTIATE_TEST_SUITE_P(
    Panels, LoseOfferTest,
    ::testing::Values(
        OfferCase{"LoseDecline", false, OfferCase::Decline, {"offer_show_popup", "offer_skip_popup"}, true, 0, 0},
        OfferCase{"LoseTimer", false, OfferCase::TimerRunsOut, {"offer_show_popup", "offer_skip_popup"}, true, 0, 0},
        OfferCase{"LoseRevive", false, OfferCase::Revive, {"offer_show_popup", "offer_accept_popup"}, false, 1, 1},
        OfferCase{"LoseReviveAdvertFails",
                  false,
                  OfferCase::ReviveAdvertFails,
                  {"offer_show_popup", "offer_accept_popup"},
                  false,
                  0,
                  1},
        OfferCase{"RestartDecline", true, OfferCase::Decline, {"offer_show_popup"}, true, 0, 0},
        OfferCase{"RestartTimer", true, OfferCase::TimerRunsOut, {"offer_show_popup"}, true, 0, 0},
        OfferCase{"RestartRevive", true, OfferCase::Revive, {"offer_show_popup"}, false, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The rest is rounded up, so 4.2 seconds still read 5, and 0 appears only when the time is over.
// The finish callback must come once, at that moment.
TEST(TimerWidgetTest, CountsDownInWholeSecondsRoundedUpAndFinishesOnce) {
    testing_support::TestWorld world;
    auto& object = world.Create("Timer");
    auto& timer = object.AddComponent<TimerWidget>();
    timer.m_timerText = &world.Create("Text", &object.GetTransform()).AddComponent<platform::engine::Text>();
    auto data = std::make_shared<TimerWidgetData>();
    data->Seconds = 5;
    int finished = 0;
    double finishedAt = 0;
    data->EventTimerFinished = [&](TimerWidget&) {
        ++finished;
        finishedAt = world.Engine().UnscaledTime();
    };
    const double start = world.Engine().UnscaledTime();
    timer.ShowWidget(data, false);
    std::vector<std::string> texts;
    // The loop goes on for a while after the countdown has ended, so a second finish call would be
    // counted.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        const std::string& text = timer.m_timerText->GetText();
        // Only changes of the text are kept, which turns hundreds of frames into the six values
        // that were seen.
        if (texts.empty() || texts.back() != text) texts.push_back(text);
        world.Step();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(finished, 1);
    // The end is noticed on a frame, so it may be off by a frame or so from the exact 5 seconds.
    EXPECT_NEAR(finishedAt - start, 5.0, 2 * testing_support::TestWorld::kFrameDt);

    // Shown again, then hidden: stopped without the call.
    timer.ShowWidget(data, false);
    // Hidden after 2 of the 5 seconds. The 4 seconds after that bring the total to 6, so a
    // countdown that went on while hidden would have finished and raised the count to 2.
    world.Advance(2);
    timer.HideWidget(true);
    world.Advance(4);
    EXPECT_EQ(finished, 1);
}

// ---- Result panel and its queues

TEST_F(ResultPanelsTest, WithoutAnOfferTheNextButtonLeadsOnAndTheTitleStays) {
    // There is a profit of 150 but no multiplier. The money widget then stays out of the way and
    // pays nothing itself, so the coins are still 1000 at the end.
    Play(true, 0, /*multiplier*/ 1, /*profit*/ 150);
    auto* panel = Shown<ResultPanel>();
    ASSERT_TRUE(panel);
    auto* title = panel->GetGameObject().GetComponentInChildren<ResultTitleWidget>(true);
    auto* level = panel->GetGameObject().GetComponentInChildren<ResultLevelWidget>(true);
    auto* money = panel->GetGameObject().GetComponentInChildren<MoneyProfitWidget>(true);
    auto* next = panel->GetGameObject().GetComponentInChildren<ResultNextButtonWidget>(true);
    EXPECT_TRUE(title->IsShowed().Value());
    EXPECT_TRUE(title->m_winGroup->ActiveSelf());
    EXPECT_FALSE(title->m_loseGroup->ActiveSelf());
    EXPECT_EQ(level->m_levelText->GetText(), "Level 4");
    EXPECT_FALSE(money->IsShowed().Value()) << "no multiplier: it hides itself";
    EXPECT_FALSE(ui->IsShow<CoinsPanel>());
    // Without an offer the next button is the way out, and pressing it closes the panel and ends
    // the sequence at the menu.
    ASSERT_TRUE(next->IsShowed().Value());
    next->m_nextButton->Press();
    EXPECT_TRUE(Gone<ResultPanel>());
    EXPECT_EQ(returnsToMenu, 1);
    EXPECT_EQ(user->CoinsCount(), 1000) << "nothing paid";
}

// A widget that counts its showings.
class CountingWidget final : public Tolmo::UI::UiAnimatedWidget {
public:
    int shows = 0;
    // The base call does the actual showing and changes the state the queue listens to. Counting
    // alone would leave the widget hidden and stop the chain.
    void ShowWidget(Tolmo::UI::UIPanelDataPtr data, bool immediate) override {
        ++shows;
        UiAnimatedWidget::ShowWidget(std::move(data), immediate);
    }
};

// A queue shows its first usable widget and brings up the next each time the current one hides.
// The panel is built here with one queue of four, the second of which has no data and must not
// stall the rest.
TEST_F(ResultPanelsTest, EachWidgetOfAQueueShowsOnceWhenTheOneBeforeItHides) {
    const std::string key = "e2e2e2e2e2e2e2e2e2e2e2e2e2e2e2e2";
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        key, [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
            auto& root = Tolmo::UI::Build::Stretched("Queues", parent);
            auto& panel = root.GetGameObject().AddComponent<ResultPanel>();
            std::vector<platform::engine::Ref<Tolmo::UI::UiAnimatedWidget>> widgets;
            for (const char* name : {"A", "Skipped", "B", "C"}) {
                auto& rect = Tolmo::UI::Build::Stretched(name, &root);
                // A level widget serves as the one to be skipped, because the session below holds
                // no level arguments for it.
                if (std::string(name) == "Skipped") {
                    widgets.emplace_back(&rect.GetGameObject().AddComponent<ResultLevelWidget>());
                } else {
                    widgets.emplace_back(&rect.GetGameObject().AddComponent<CountingWidget>());
                }
            }
            panel.m_resultWidgetQueues = {{widgets}};
            return root.GetGameObject();
        });
    session.Clear();  // no level data: the level widget is left out
    ui->ShowPanel(key, std::make_shared<ResultPanelData>(session));
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow(key); }, 30));
    auto* panel = ui->TryGetPanel<ResultPanel>(key);
    // The search by type leaves out the level widget, so the three results are A, B and C in the
    // order they were created.
    const auto widgets = panel->GetGameObject().GetComponentsInChildren<CountingWidget>(true);
    ASSERT_EQ(widgets.size(), 3u);
    CountingWidget& a = *widgets[0];
    CountingWidget& b = *widgets[1];
    CountingWidget& c = *widgets[2];
    EXPECT_EQ(a.shows, 1);
    EXPECT_EQ(b.shows, 0) << "the value delivered on subscription is not a hide";
    EXPECT_FALSE(b.GetGameObject().ActiveSelf());
    // No frame runs between this hide and the check after it, so the queue must react within the
    // call itself.
    a.HideWidget(false);
    EXPECT_EQ(b.shows, 1) << "the skipped widget's place is taken by the next";
    EXPECT_TRUE(b.GetGameObject().ActiveSelf());
    EXPECT_EQ(c.shows, 0);
    // Showing and hiding A a second time must not start B again. The queue has to stop listening
    // to a widget once it has moved past it.
    a.ShowWidget(nullptr, false);
    a.HideWidget(false);
    EXPECT_EQ(b.shows, 1) << "the chain moved on from A";

    // Closing while C waits ends the chain; opening again starts from A.
    const platform::engine::Ref<CountingWidget> keptB(&b), keptC(&c);
    ui->HidePanel(key);
    ASSERT_TRUE(world.RunUntil([&] { return !ui->IsShow(key); }, 30));
    // Hiding may have destroyed the widgets, in which case there is nothing left to check. If they
    // are still there, B hiding on a closed panel must not bring up C.
    if (keptB && keptC) {
        keptB->ShowWidget(nullptr, false);
        keptB->HideWidget(false);
        EXPECT_EQ(keptC->shows, 0);
    }
    ui->ShowPanel(key, std::make_shared<ResultPanelData>(session));
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow(key); }, 30));
    // The widgets are looked up again, as the second opening may have built new ones.
    const auto again = ui->TryGetPanel<ResultPanel>(key)->GetGameObject().GetComponentsInChildren<CountingWidget>(true);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_TRUE(again[0]->IsShowed().Value());
    EXPECT_FALSE(again[1]->IsShowed().Value());
    EXPECT_FALSE(again[2]->IsShowed().Value());
}

// ---- Money profit

TEST_F(ResultPanelsTest, AWonLevelOffersTheMultiplierAndTheAdvertPaysItThroughTheCoinsPanel) {
    // The offer is 3 times 150, which makes 450, and the two texts show both amounts so that the
    // player can compare them.
    Play(true, 0, /*multiplier*/ 3, /*profit*/ 150);
    MoneyProfitWidget* money = Money();
    ASSERT_TRUE(money && money->IsShowed().Value());
    EXPECT_EQ(money->m_multiplierYesTitleText->GetText(), "x3");
    EXPECT_EQ(money->m_multiplierProfitText->GetText(), "450");
    EXPECT_EQ(money->m_moneyProfitText->GetText(), "150");
    EXPECT_EQ(Offers(), std::vector<std::string>{"offer_show_popup"});
    EXPECT_EQ(PopupOf("offer_show_popup"), "result_screen_multi_coins");
    EXPECT_FALSE(money->m_NoThanksButton->GetGameObject().ActiveSelf());
    // The steps add up to 2.3 and then 2.6 seconds, one on each side of the 2.5 seconds after
    // which the button to decline appears.
    world.Advance(2.3);
    EXPECT_FALSE(money->m_NoThanksButton->GetGameObject().ActiveSelf());
    world.Advance(0.3);
    EXPECT_TRUE(money->m_NoThanksButton->GetGameObject().ActiveSelf()) << "revealed 2.5 s after showing";
    ASSERT_TRUE(Shown<CoinsPanel>());

    // A value other than 0 is set first, as otherwise the reset after the payout could not be
    // seen.
    resultData->Data()->ProfitMultiplierTryIndex = 2;
    money->m_multiplierYesButton->Press();
    EXPECT_EQ(Offers(), (std::vector<std::string>{"offer_show_popup", "offer_accept_popup"}));
    ASSERT_EQ(ads.rewardedRequests, 1);
    ASSERT_TRUE(ads.onSuccess);
    ads.onSuccess();
    // 1000 coins plus the multiplied profit of 450. The plain 150 is not paid on top of it.
    EXPECT_EQ(user->CoinsCount(), 1450);
    EXPECT_EQ(StoredCoins(), 1450) << "saved before the coins fly";
    EXPECT_EQ(resultData->Data()->ProfitMultiplierTryIndex, 0);
    EXPECT_TRUE(ui->IsShow<ResultPanel>()) << "the result panel waits for the coins";
    // The pointer is taken before the wait. The coins panel closes after the result panel, so it
    // can still be asked for the amount it counted up to.
    auto* coins = ui->TryGetPanel<CoinsPanel>();
    ASSERT_TRUE(world.RunUntil([&] { return !ui->IsShow<ResultPanel>(); }, 300));
    EXPECT_EQ(coins->ShowedCoins(), 1450);
    EXPECT_TRUE(Gone<CoinsPanel>());
    EXPECT_EQ(returnsToMenu, 1);
    money->OnMultiplierNoButtonClicked();
    EXPECT_EQ(user->CoinsCount(), 1450) << "one payout per showing";
}

struct DeclineCase {
    const char* name;
    bool win;
    // The events expected over the whole run, including those of the lose panel that a lost level
    // passes first.
    std::vector<std::string> offers;
};
void PrintTo(const DeclineCase& c, std::ostream* os) {
    *os << c.name;
}
class DeclineTest : public ResultPanelsTest, public ::testing::WithParamInterface<DeclineCase> {};

// Declining pays the 150 without the multiplier and moves the try index on by one, after a win and
// after a loss alike. No advert is involved.
TEST_P(DeclineTest, DecliningPaysThePlainProfitOnceAndMovesTheTryIndex) {
    const DeclineCase& c = GetParam();
    resultData->Data()->ProfitMultiplierTryIndex = 1;
    Play(c.win, 0, 3, 150);
    if (!c.win) {
        // A final loss passes the lose panel first.
        auto* lose = Shown<LosePanel>();
        ASSERT_TRUE(lose);
        lose->m_declineButton->Press();
    }
    MoneyProfitWidget* money = Money();
    ASSERT_TRUE(money && money->IsShowed().Value());
    // After a win the button to decline appears only after 2.5 seconds. After a loss it is there
    // at once, together with the replay button.
    if (c.win) world.Advance(2.6);
    EXPECT_TRUE(money->m_NoThanksButton->GetGameObject().ActiveSelf());
    EXPECT_EQ(money->NoMultiplierReplay()->GetGameObject().ActiveSelf(), !c.win);
    ASSERT_TRUE(Shown<CoinsPanel>());
    money->m_NoThanksButton->Press();
    // The second press must do nothing. If it counted, the coins would be 1300 instead of 1150 and
    // the try index 3 instead of 2.
    money->m_NoThanksButton->Press();
    EXPECT_EQ(user->CoinsCount(), 1150);
    EXPECT_EQ(resultData->Data()->ProfitMultiplierTryIndex, 2);
    EXPECT_EQ(ads.rewardedRequests, 0);
    EXPECT_EQ(Offers(), c.offers);
    ASSERT_TRUE(world.RunUntil([&] { return returnsToMenu == 1; }, 300));
}

// In the lost case the first show and skip belong to the lose panel, and the second skip comes
// from the money widget. That widget reports no showing of its offer after a loss, so there is one
// show for two skips.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DeclineTest,
    ::testing::Values(DeclineCase{"Won", true, {"offer_show_popup", "offer_skip_popup"}},
                      DeclineCase{"Lost", false, {"offer_show_popup", "offer_skip_popup", "offer_skip_popup"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An advert that ends without a reward changes nothing: no coins, no closing, and the button for
// another attempt stays. The player can still decline and take the plain profit.
TEST_F(ResultPanelsTest, AnAdvertThatPaysNothingLeavesTheOfferUp) {
    Play(true, 0, 3, 150);
    MoneyProfitWidget* money = Money();
    ASSERT_TRUE(money);
    money->m_multiplierYesButton->Press();
    ASSERT_EQ(ads.rewardedRequests, 1);
    // The advert fails: its success callback never comes (the widget asks for no other).
    EXPECT_FALSE(ads.onError);
    ads.onSuccess = {};
    world.RunFrames(10);
    EXPECT_EQ(user->CoinsCount(), 1000);
    // The widget must not count itself as paid, since that would block the later payout too.
    EXPECT_FALSE(money->Received());
    EXPECT_TRUE(money->m_multiplierYesButton->GetGameObject().ActiveSelf());
    EXPECT_TRUE(ui->IsShow<ResultPanel>());
    world.Advance(2.6);
    money->m_NoThanksButton->Press();
    EXPECT_EQ(user->CoinsCount(), 1150) << "declining after it still pays the plain profit";
}

// Replay is the third way out of the money widget. It gives up the profit, stops the sequence and
// restarts the level, so the menu is never reached.
TEST_F(ResultPanelsTest, ReplayOnALostLevelRestartsWithoutPaying) {
    // With the lose panel turned off, a final loss goes straight to the result panel.
    config->m_showLosePanelOnLose = false;
    Play(false, 0, 3, 150);
    MoneyProfitWidget* money = Money();
    ASSERT_TRUE(money);
    money->NoMultiplierReplay()->Press();
    world.RunFrames(5);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(user->CoinsCount(), 1000);
    EXPECT_TRUE(Gone<ResultPanel>()) << "the stopped sequence takes its panel down";
    EXPECT_TRUE(Gone<CoinsPanel>()) << "the widget's coins panel does not stay up over the replayed level";
    EXPECT_EQ(returnsToMenu, 0);
}

// Each decline moves to the next multiplier of the level, and accepting one goes back to the
// first. The index lives in the bound data, so it carries over from one showing to the next.
TEST_F(ResultPanelsTest, TheTryIndexMovesThroughDeclinesAndAnAcceptStartsTheListAgain) {
    LevelMultipliersConfig multipliers;
    multipliers.m_levelMultipliersItems = {{0, {2, 3, 5}}};
    // The table is bound before the filler is made from the same container.
    world.Container().BindInstance(multipliers);
    ResultScreenSessionFiller filler(world.Container());
    user->Data()->CurrentLevelNumber = 1;
    struct Round {
        bool accept;
        int offered;
        double paid;
    };
    double coins = 1000;
    // The index runs 0, 1, 2 and then 0 again, which offers 2, 3, 5 and 2. Declining pays 100 and
    // accepting pays 5 times 100, so the coins go from 1000 to 1100, 1200, 1700 and 1800.
    for (const Round& round : {Round{false, 2, 100}, Round{false, 3, 100}, Round{true, 5, 500}, Round{false, 2, 100}}) {
        SCOPED_TRACE(round.offered);
        session.Clear();
        session.IsWin = true;
        session.GetOrCreateWidgetArgs<MoneyProfitData>()->SoftMoneyProfit = 100;
        // The test sets only the profit. The multiplier has to get into the session through this
        // signal, so it must be fired before the controller shows the session.
        signals->Fire(Tolmo::GameCore::Main::SessionArgsSignal{session});
        controller->Show(world.Container(), session);
        MoneyProfitWidget* money = Money();
        ASSERT_TRUE(money);
        EXPECT_EQ(money->m_multiplierYesTitleText->GetText(), "x" + std::to_string(round.offered));
        ASSERT_TRUE(Shown<CoinsPanel>());
        if (round.accept) {
            money->m_multiplierYesButton->Press();
            ads.onSuccess();
        } else {
            world.Advance(2.6);
            money->m_NoThanksButton->Press();
        }
        coins += round.paid;
        EXPECT_EQ(user->CoinsCount(), coins);
        // Both panels must be gone before the next round, or the search for the money widget could
        // find the old one. The longer limit leaves time for the coins to fly.
        ASSERT_TRUE(Gone<ResultPanel>(400));
        ASSERT_TRUE(Gone<CoinsPanel>());
    }
    EXPECT_FALSE(world.Store().HasKey(std::string(DataModel::ResultScreenData::kFullTypeName)))
        << "the try index is kept for the run only";
}

// ---- A module behind the result panel

TEST_F(ResultPanelsTest, TheResultPanelStaysBehindTheModuleItsNextStepOpensUntilTheModuleIsUp) {
    AddTestModule();
    // The module step is set for a win only, which is what Play gives here. It comes after the
    // result step, so the next button opens the module.
    config->m_resultScreenItems = {Step(ResultScreenType::Result),
                                   Step(ResultScreenType::Module, true, false, "TestModule")};
    Play(true, 0);
    auto* panel = Shown<ResultPanel>();
    ASSERT_TRUE(panel);
    auto* next = panel->GetGameObject().GetComponentInChildren<ResultNextButtonWidget>(true);
    next->m_nextButton->Press();
    auto& modules = world.Container().Resolve<TM::ModulesController>();
    // Records whether there was a frame with both the module and the panel. Without that overlap
    // the player would see an empty screen between the two.
    bool sawBoth = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            auto* shown = modules.Container().TryGetModule(TestModule::kTypeName);
            if (shown && ui->IsShow<ResultPanel>()) sawBoth = true;
            // The wait ends only when the module is there and the user interface no longer holds
            // the panel at all, which is stricter than the panel being hidden.
            return shown && !ui->TryGetPanel<ResultPanel>();
        },
        300));
    EXPECT_TRUE(sawBoth) << "the result panel's hide was cancelled until the module came";
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Info,
                                      "ShowNextScreen [ResultScreenItem m_resultType=Module m_moduleName=TestModule]"));
    EXPECT_EQ(returnsToMenu, 0) << "the module is still up";
}

// The reverse order: the module closes and the result panel follows. The module may go only once
// the panel's template has been loaded, and the panel then also removes a loading screen that is
// still up.
TEST_F(ResultPanelsTest, AfterAModuleTheResultPanelComesUpAsPartOfItsClosingAndTakesTheLoadingScreenDown) {
    AddTestModule();
    config->m_resultScreenItems = {Step(ResultScreenType::Module, true, false, "TestModule"),
                                   Step(ResultScreenType::Result)};
    Play(true, 0);
    ASSERT_TRUE(world.RunUntil([&] { return ShownTestModule() != nullptr; }, 300));
    ui->ShowPanel<Meta::UI::MessageBoards::LoadingPanel>();
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<Meta::UI::MessageBoards::LoadingPanel>(); }, 60));
    // Panels take a while to load: the module stays until the result panel's template is there.
    platform::assets::AssetSystem::Instance().SetLatencyFrames(15);
    // Weak pointers let the commands end as they normally would. Owning pointers here would keep
    // them alive and could change what is being watched.
    std::vector<std::weak_ptr<Tolmo::UI::ShowPanelCommand>> shows;
    auto issued = ui->CommandIssued().Subscribe([&](Tolmo::UI::PanelCommand& command) {
        if (auto* show = dynamic_cast<Tolmo::UI::ShowPanelCommand*>(&command)) {
            // shared_from_this gives a pointer to a base type, so it is cast back. The
            // dynamic_cast before it has already proved the type.
            shows.push_back(std::static_pointer_cast<Tolmo::UI::ShowPanelCommand>(show->shared_from_this()));
        }
    });
    auto hide = world.Container().Resolve<TM::ModulesController>().HideModule(std::string(TestModule::kTypeName));
    ASSERT_TRUE(hide);
    bool panelLoadedFirst = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The first pass on which the module is no longer shown is the moment that counts. If
            // no live show command has its panel loaded by then, the module left too early.
            if (ShownTestModule()) return false;
            for (const auto& show : shows) {
                if (auto alive = show.lock(); alive && alive->PanelLoaded()) panelLoadedFirst = true;
            }
            return true;
        },
        300));
    EXPECT_TRUE(panelLoadedFirst) << "the module went only once the result panel's template was there";
    ASSERT_TRUE(Shown<ResultPanel>(60));
    EXPECT_TRUE(world.RunUntil([&] { return !ui->IsShow<Meta::UI::MessageBoards::LoadingPanel>(); }, 120))
        << "a panel of the sequence that came up takes the loading screen down";
    // The latency was set on the asset system's shared instance, so it is put back to 0 at the
    // end.
    platform::assets::AssetSystem::Instance().SetLatencyFrames(0);
}

}  // namespace
