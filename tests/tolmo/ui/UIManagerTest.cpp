// The UI manager: the panel registry, panels shown, updated, changed and hidden through commands that
// start on the next frame, the commands in progress, and the sorting layers.
#include <gtest/gtest.h>

#include "platform/engine/ui/Canvas.h"
#include "platform/rx/Subject.h"
#include "support/Checks.h"
#include "tolmo/ui/UISignals.h"
#include "tolmo/ui/UiFixture.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"

namespace {

using namespace Tolmo::UI;
using platform::engine::GameObject;
using platform::engine::Ref;
using ui_testing::Reports;

constexpr const char* kCountKey = "c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c1";
constexpr const char* kOtherKey = "c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c2";
// No template builder is registered under this key, so every load of it fails; the failure tests
// depend on that.
constexpr const char* kMissingKey = "c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c9";

class CountData : public UIPanelData {
public:
    explicit CountData(int n = 0) : N(n) {}
    int N;
};
class OtherData : public UIPanelData {};

// Keeps the inherited panel order, which puts it in layer 1; several tests look that layer up by
// number. The tick count and the hook let a test see the manager's ticks and act from inside one.
class CountPanel final : public UiPanel<CountData> {
public:
    static constexpr std::string_view kFullTypeName = "Test.UI.CountPanel";
    int ticks = 0;
    std::function<void()> onTick;
    void Tick() override {
        ++ticks;
        // The hook is copied before the call, so the callable stays alive while it runs even if it
        // replaces onTick or brings this panel down.
        if (auto tick = onTick) tick();
    }
};

class OtherPanel final : public UIPanel {
public:
    static constexpr std::string_view kFullTypeName = "Test.UI.OtherPanel";
    // Differs from the order of CountPanel, so showing both panels needs two layers.
    int GetPanelOrder() const override { return 7; }
};

// Has no kFullTypeName, so a typed show cannot work out a registry key for it.
class UnnamedPanel final : public UIPanel {};

class UIManagerTest : public ui_testing::UiFixture {
protected:
    // A typed show needs two mappings: class name to key, handed to the base constructor as
    // registry rows, and key to template, registered in the body. The base constructor resets the
    // asset system, so the templates have to be registered after it has run.
    UIManagerTest()
        : UiFixture({{std::string(CountPanel::kFullTypeName), kCountKey},
                     {std::string(OtherPanel::kFullTypeName), kOtherKey}}) {
        RegisterPanel<CountPanel>(kCountKey);
        RegisterPanel<OtherPanel>(kOtherKey);
        // The two manager events and the bus signal all write to one list, so a test can check
        // their order relative to each other as well as their number.
        shown = ui->EventPanelShow().Subscribe([this](UIPanel& p) { events.push_back("show " + p.PanelId()); });
        hidden = ui->EventPanelHide().Subscribe([this](UIPanel& p) { events.push_back("hide " + p.PanelId()); });
        startHide = signals->Subscribe<StartHidePanelSignal>([this](const StartHidePanelSignal& s) {
            // Runs for every start-hide signal in this suite, so a signal without its command
            // fails whichever test caused it.
            EXPECT_TRUE(s.Command);
            events.push_back("start hide " + s.Panel->PanelId());
        });
    }

    std::vector<std::string> events;
    platform::engine::Connection shown, hidden;
    platform::di::SignalConnection startHide;
};

TEST_F(UIManagerTest, AShowStartsOnTheNextFrameAndCompletesOnceThePanelIsShown) {
    int showActions = 0;
    Reports reports;
    auto command = ui->ShowPanel<CountPanel>(std::make_shared<CountData>(1), nullptr, [&] { ++showActions; });
    ASSERT_TRUE(command);
    reports.Listen(*command);
    EXPECT_FALSE(command->Started());
    // A command counts as in progress from the moment it is requested, before it has started.
    EXPECT_EQ(ui->CommandsInProgress(), 1u);
    world.Step();
    EXPECT_TRUE(command->Started()) << "started on the next frame";

    // The template loads over several frames, so the test polls for up to 20 frames instead of
    // assuming a fixed number.
    ASSERT_TRUE(RunUntilShown(kCountKey));
    auto* panel = ui->TryGetPanel<CountPanel>();
    ASSERT_NE(panel, nullptr);
    // The lookup by type goes through the registry key of the class, so it must find the same
    // instance as the lookup by key.
    EXPECT_EQ(panel, ui->TryGetPanel<CountPanel>(kCountKey));
    EXPECT_EQ(panel->PanelId(), kCountKey);
    EXPECT_EQ(panel->State(), PanelState::Show);
    EXPECT_EQ(panel->CurrentSubscriptionStage(), SubscriptionStage::Show);
    EXPECT_EQ(panel->Data()->N, 1);
    ASSERT_NE(panel->Canvas(), nullptr) << "the layer's canvas";
    EXPECT_EQ(panel->UiCamera(), ui->UiCamera());
    EXPECT_EQ(reports.results, std::vector<bool>{true});
    EXPECT_EQ(showActions, 1);
    EXPECT_EQ(events, std::vector<std::string>{std::string("show ") + kCountKey});
    EXPECT_EQ(ui->CommandsInProgress(), 0u);

    // A single report has already been seen; the extra frames give a wrong second one time to
    // arrive.
    world.RunFrames(3);
    EXPECT_EQ(reports.results.size(), 1u) << "exactly one report";
    // A lower bound, because the panel may also have ticked in the frame that showed it, before
    // these three.
    EXPECT_GE(panel->ticks, 3) << "registered panels tick every frame";
}

TEST_F(UIManagerTest, TwoShowsInOneFrameMakeOnePanelAndOnlyTheFirstActionRuns) {
    int first = 0, second = 0;
    auto a = ui->ShowPanel<CountPanel>(std::make_shared<CountData>(1), nullptr, [&] { ++first; });
    auto b = ui->ShowPanel<CountPanel>(std::make_shared<CountData>(2), nullptr, [&] { ++second; });
    // Both calls return the same command object. It keeps the data and action of the first call,
    // which is why N stays 1 and the second action is not run below.
    EXPECT_EQ(a, b) << "the second caller joins the running show";
    ASSERT_TRUE(RunUntilShown(kCountKey));
    world.RunFrames(2);
    EXPECT_EQ(ui->TryGetPanel<CountPanel>()->Data()->N, 1) << "the second caller's data is dropped";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ui->TryGetLayer(1)->PanelCount(), 1u);
}

TEST_F(UIManagerTest, AShowOfAShownPanelIsAnUpdate) {
    // The returned command is dropped on purpose: the manager keeps a running command alive by
    // itself.
    ui->ShowPanel<CountPanel>(std::make_shared<CountData>(1));
    ASSERT_TRUE(RunUntilShown(kCountKey));
    auto* panel = ui->TryGetPanel<CountPanel>();
    int actions = 0;
    auto update = ui->ShowPanel<CountPanel>(std::make_shared<CountData>(2), nullptr, [&] { ++actions; });
    // The command type shows which path was taken: the same ShowPanel call yields an update when
    // the panel is already up.
    ASSERT_TRUE(std::dynamic_pointer_cast<UpdatePanelCommand>(update));
    Reports reports;
    reports.Listen(*update);
    world.RunFrames(2);
    EXPECT_EQ(reports.results, std::vector<bool>{true});
    // An update works on the existing instance: the pointer is unchanged while N goes from 1 to 2.
    EXPECT_EQ(ui->TryGetPanel<CountPanel>(), panel);
    EXPECT_EQ(panel->Data()->N, 2);
    EXPECT_EQ(actions, 0) << "no show action and no event for an update";
    // The one entry is the show event of the first call.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(UIManagerTest, HidingEndsThePanelItsSubscriptionsAndItsLayer) {
    ui->ShowPanel<CountPanel>(std::make_shared<CountData>(1));
    ASSERT_TRUE(RunUntilShown(kCountKey));
    auto* panel = ui->TryGetPanel<CountPanel>();
    ASSERT_NE(ui->TryGetLayer(1), nullptr);
    EXPECT_EQ(ui->TryGetLayer(1)->GetGameObject().Name(), "PanelLayer_1") << "the order is appended to its name";
    // One source feeds two subscriptions that differ only in the stage at which they end, so each
    // value sent tells which of them is still alive.
    platform::rx::Subject<int> values;
    int whileShown = 0, untilDeinit = 0;
    panel->Subscribe(values, [&](int) { ++whileShown; });
    panel->Subscribe(
        values, [&](int) { ++untilDeinit; }, SubscriptionStage::Inactive);
    // Ref turns false once its object is destroyed. The raw panel pointer would dangle by then, so
    // the checks after the hide use these instead.
    Ref<GameObject> object(&panel->GetGameObject());
    Ref<GameObject> layer(&ui->TryGetLayer(1)->GetGameObject());

    int hideActions = 0;
    Reports reports;
    auto hide = ui->HidePanel<CountPanel>([&] { ++hideActions; });
    ASSERT_TRUE(hide);
    reports.Listen(*hide);
    // No frame has run since HidePanel, so the signal is sent from inside that call, while the
    // hide event waits until the panel is gone.
    EXPECT_EQ(events.back(), std::string("start hide ") + kCountKey);
    EXPECT_EQ(ui->HidePanel<CountPanel>(), nullptr) << "a hide in progress is not repeated";
    world.Step();
    // Sent one frame into the hide: the Show subscription misses it and the Inactive one counts
    // it, giving 0 and 1.
    values.OnNext(1);
    EXPECT_EQ(whileShown, 0) << "Show subscriptions end when hiding starts";
    EXPECT_EQ(untilDeinit, 1) << "Inactive ones last until the unload";
    ASSERT_TRUE(world.RunUntil([&] { return !reports.results.empty(); }, 10));
    // Sent after the hide has reported: the Inactive subscription has ended too, so its count
    // stays at 1.
    values.OnNext(2);
    EXPECT_EQ(untilDeinit, 1);
    EXPECT_EQ(reports.results, std::vector<bool>{true});
    EXPECT_EQ(hideActions, 1);
    EXPECT_FALSE(ui->IsShow<CountPanel>());
    EXPECT_EQ(ui->TryGetPanel<CountPanel>(), nullptr);
    EXPECT_EQ(events.back(), std::string("hide ") + kCountKey);
    // The report can come before the game object is really gone, so one more frame runs before the
    // references are checked.
    world.Step();
    EXPECT_FALSE(object) << "a hidden panel is destroyed, never reused";
    EXPECT_FALSE(layer) << "the layer goes with its last panel";
    EXPECT_EQ(ui->LayerCount(), 0u);

    EXPECT_EQ(ui->HidePanel<CountPanel>(), nullptr) << "hiding what is not shown does nothing";
    EXPECT_EQ(ui->UpdatePanel<CountPanel>(std::make_shared<CountData>(3)), nullptr);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((ui->ChangePanel<CountPanel, OtherPanel>()), nullptr);
}

TEST_F(UIManagerTest, AHideRightAfterAShowCancelsIt) {
    Reports reports;
    auto show = ui->ShowPanel<CountPanel>();
    reports.Listen(*show);
    // No frame runs between the show and this call, so the show is still waiting to start. The
    // false report must arrive before HidePanel returns.
    ui->HidePanel<CountPanel>();
    EXPECT_EQ(reports.results, std::vector<bool>{false}) << "cancelled at once";
    world.RunFrames(5);
    EXPECT_FALSE(show->Started()) << "a cancelled command never starts";
    EXPECT_EQ(ui->TryGetPanel<CountPanel>(), nullptr);
    EXPECT_TRUE(events.empty());
    // A show cancelled before it started reports once; one cancelled after its panel was created
    // reports twice, as the next test checks.
    EXPECT_EQ(reports.results.size(), 1u);
}

TEST_F(UIManagerTest, AShowCancelledOnceItsPanelExistsDestroysItAndReportsTwice) {
    Reports reports;
    auto show = std::dynamic_pointer_cast<ShowPanelCommand>(ui->ShowPanel<CountPanel>());
    reports.Listen(*show);
    // Stops in the narrow window where the template has been instantiated but the show has not
    // completed, so the cancel has a half-made panel to clean up.
    ASSERT_TRUE(world.RunUntil([&] { return show->Panel() != nullptr; }, 10));
    Ref<GameObject> halfMade(&show->Panel()->GetGameObject());
    ui->HidePanel<CountPanel>();
    // The cancel itself gives the first false; the running command notices it during these frames,
    // gives the second and destroys the panel.
    world.RunFrames(3);
    EXPECT_EQ(reports.results, (std::vector<bool>{false, false})) << "at the cancel, and when the check notices it";
    EXPECT_FALSE(halfMade);
    EXPECT_EQ(ui->TryGetPanel<CountPanel>(), nullptr);
    EXPECT_TRUE(events.empty()) << "no EventPanelShow";
}

TEST_F(UIManagerTest, ATemplateThatCannotBeLoadedFailsTheShowAndFreesTheKey) {
    world.Logs().Clear();
    Reports reports;
    // Shown by key, because no panel class is registered under it.
    auto show = ui->ShowPanel(kMissingKey);
    reports.Listen(*show);
    ASSERT_TRUE(world.RunUntil([&] { return !reports.results.empty(); }, 10));
    EXPECT_EQ(reports.results, std::vector<bool>{false});
    EXPECT_EQ(ui->CommandsInProgress(), 0u);
    auto again = ui->ShowPanel(kMissingKey);
    // The failed command is still held by show, so its address cannot be reused and comparing the
    // pointers is a sound test of identity.
    EXPECT_NE(again, show) << "a later show starts afresh instead of joining the failed one";
}

TEST_F(UIManagerTest, ShowingAgainWhileTheEarlierInstanceHidesKeepsTheNewOneRegistered) {
    ui->ShowPanel<CountPanel>(std::make_shared<CountData>(1));
    ASSERT_TRUE(RunUntilShown(kCountKey));
    auto hide = ui->HidePanel<CountPanel>();
    // The order matters: a show after a hide starts a second instance beside the one going away,
    // whereas a hide after a show cancels the show. The instance being hidden does not count as
    // shown, so this is not turned into an update.
    auto show = ui->ShowPanel<CountPanel>(std::make_shared<CountData>(2));
    Reports hid, showed;
    hid.Listen(*hide);
    showed.Listen(*show);
    // Either command may finish first, so the wait ends only when both have reported.
    ASSERT_TRUE(world.RunUntil([&] { return !hid.results.empty() && !showed.results.empty(); }, 20));
    // Gives the earlier hide time to finish its cleanup, which must not remove the key now owned
    // by the new instance.
    world.RunFrames(2);
    ASSERT_TRUE(ui->IsShow<CountPanel>()) << "the earlier hide does not unregister the new instance";
    EXPECT_EQ(ui->TryGetPanel<CountPanel>()->Data()->N, 2);
}

// Two things exist under one key here: an instance being hidden and a show waiting to start. The
// second hide must reach the waiting show and not stop at the fact that a hide is already running,
// or the panel would come back.
TEST_F(UIManagerTest, AHideWhileAnEarlierInstanceStillHidesCancelsTheNewShow) {
    ui->ShowPanel<CountPanel>(std::make_shared<CountData>(1));
    ASSERT_TRUE(RunUntilShown(kCountKey));
    ASSERT_NE(ui->HidePanel<CountPanel>(), nullptr);
    auto show = ui->ShowPanel<CountPanel>(std::make_shared<CountData>(2));
    Reports showed;
    showed.Listen(*show);
    ui->HidePanel<CountPanel>();  // the earlier instance is still on its way out
    EXPECT_EQ(showed.results, std::vector<bool>{false}) << "the new show is cancelled at once";
    // Long enough for the earlier hide to end and for a show that was wrongly kept to put its
    // panel up.
    world.RunFrames(10);
    EXPECT_FALSE(ui->IsShow<CountPanel>());
    EXPECT_EQ(ui->TryGetPanel<CountPanel>(), nullptr);
}

TEST_F(UIManagerTest, PanelsGoToTheLayerOfTheirOrder) {
    ui->ShowPanel<CountPanel>();
    ui->ShowPanel<OtherPanel>();
    // The two shows have different keys and run side by side, so the wait is for both. They end in
    // layers 1 and 7.
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<CountPanel>() && ui->IsShow<OtherPanel>(); }, 20));
    EXPECT_EQ(ui->LayerCount(), 2u);
    PanelLayer* layer = ui->TryGetLayer(7);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetGameObject().Name(), "PanelLayer_7");
    // The panel order becomes both the suffix of the layer's name and the sorting order of its
    // canvas.
    EXPECT_EQ(layer->Canvas()->SortingOrder(), 7);
    EXPECT_TRUE(layer->GetGameObject().ActiveSelf());
    EXPECT_EQ(ui->TryGetPanel<OtherPanel>()->GetTransform().Parent(), &layer->GetTransform());
    EXPECT_EQ(&ui->GetOrCreateLayer(7), layer) << "one layer per order";
}

TEST_F(UIManagerTest, AChangeReplacesOnePanelByAnother) {
    ui->ShowPanel<CountPanel>();
    ASSERT_TRUE(RunUntilShown(kCountKey));
    // Tracks the old panel without keeping it alive, so its destruction can be seen after the
    // change.
    Ref<UIPanel> old(ui->TryGetPanel<CountPanel>());
    std::vector<std::string> changed;
    auto connection = ui->EventPanelChange().Subscribe([&](UIPanel& p) { changed.push_back(p.PanelId()); });
    int actions = 0;
    Reports reports;
    auto change = ui->ChangePanel<CountPanel, OtherPanel>(nullptr, nullptr, [&] { ++actions; });
    reports.Listen(*change);
    // The change is keyed by the panel going away, although the panel being shown has a key of its
    // own.
    EXPECT_EQ(change->PanelId(), kCountKey) << "named after the hidden panel";
    ASSERT_TRUE(world.RunUntil([&] { return !reports.results.empty(); }, 20));
    EXPECT_EQ(reports.results, std::vector<bool>{true});
    EXPECT_EQ(actions, 1);
    // The change event passes the replaced panel, not the new one, and fires once.
    EXPECT_EQ(changed, std::vector<std::string>{kCountKey});
    EXPECT_TRUE(ui->IsShow<OtherPanel>());
    EXPECT_EQ(ui->TryGetPanel<CountPanel>(), nullptr);
    // The change reports once the new panel is up; the old one may still be on its way out, so it
    // gets more frames to unload.
    world.RunFrames(5);
    EXPECT_FALSE(old) << "the replaced panel was hidden and unloaded";
}

TEST_F(UIManagerTest, TheOldPanelOfAChangeStaysUpUntilTheNewTemplateHasLoaded) {
    // Loads now take 5 frames, longer than the 4 frames run after the change request, so the check
    // in between falls while the new template is still loading. The 20 frames of RunUntilShown
    // still cover the first load.
    platform::assets::AssetSystem::Instance().SetLatencyFrames(5);
    ui->ShowPanel<CountPanel>();
    ASSERT_TRUE(RunUntilShown(kCountKey));
    Ref<UIPanel> old(ui->TryGetPanel<CountPanel>());
    ui->ChangePanel<CountPanel, OtherPanel>();
    world.RunFrames(4);
    // Asserted before use, since the next line reads the state through this reference.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->State(), PanelState::Show) << "nothing to show instead yet";
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<OtherPanel>(); }, 30));
    world.RunFrames(5);
    EXPECT_FALSE(old);
}

TEST_F(UIManagerTest, AChangeToATemplateThatCannotLoadLeavesTheOldPanelShownAndHideable) {
    ui->ShowPanel<CountPanel>();
    ASSERT_TRUE(RunUntilShown(kCountKey));
    Ref<UIPanel> old(ui->TryGetPanel<CountPanel>());
    std::vector<std::string> changed;
    auto connection = ui->EventPanelChange().Subscribe([&](UIPanel& p) { changed.push_back(p.PanelId()); });
    Reports reports;
    // The form taking keys is used because the target key has no class to name it.
    auto change = ui->ChangePanel(kCountKey, kMissingKey);
    reports.Listen(*change);
    ASSERT_TRUE(world.RunUntil([&] { return !reports.results.empty(); }, 20));
    EXPECT_EQ(reports.results, std::vector<bool>{false});
    world.RunFrames(5);
    EXPECT_TRUE(ui->IsShow(kCountKey)) << "still registered";
    EXPECT_EQ(ui->TryGetPanel(kCountKey), old.Get());
    EXPECT_TRUE(changed.empty()) << "nothing was replaced";
    // A non-null hide shows that the failed change left nothing behind that marks the old panel as
    // already being hidden.
    ASSERT_NE(ui->HidePanel(kCountKey), nullptr);
    world.RunFrames(10);
    EXPECT_FALSE(old) << "hidden and unloaded like any registered panel";
}

TEST_F(UIManagerTest, LoadPanelLoadsTheTemplateSoALaterShowFindsItAtOnce) {
    std::vector<bool> loaded;
    ui->LoadPanel(kCountKey, [&](bool r) { loaded.push_back(r); });
    // The second load fails, yet its callback still runs with false; a caller gets an answer
    // either way.
    ui->LoadPanel(kMissingKey, [&](bool r) { loaded.push_back(r); });
    EXPECT_EQ(ui->CommandsInProgress(), 0u) << "loads are not shows in progress";
    world.RunFrames(4);
    EXPECT_EQ(loaded, (std::vector<bool>{true, false}));
    auto show = std::dynamic_pointer_cast<ShowPanelCommand>(ui->ShowPanel<CountPanel>());
    // One frame is enough for the show to start. With the template already in memory, PanelLoaded
    // is true in that same frame.
    world.Step();
    EXPECT_TRUE(show->PanelLoaded()) << "the template was already there when the show started";
}

TEST_F(UIManagerTest, ATickMayHideAndDestroyOtherPanels) {
    ui->ShowPanel<CountPanel>();
    ui->ShowPanel<OtherPanel>();
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<CountPanel>() && ui->IsShow<OtherPanel>(); }, 20));
    auto* count = ui->TryGetPanel<CountPanel>();
    // Runs in the middle of the manager's pass over its panels and changes the set being passed
    // over: the other panel is destroyed on the spot and this one is asked to hide. On later ticks
    // the lookup gives null and the repeated hide does nothing.
    count->onTick = [&] {
        if (auto* other = ui->TryGetPanel<OtherPanel>()) GameObject::DestroyImmediate(other->GetGameObject());
        ui->HidePanel<CountPanel>();
    };
    world.RunFrames(6);
    EXPECT_EQ(ui->TryGetPanel<CountPanel>(), nullptr);
}

TEST_F(UIManagerTest, DestroyingTheManagerUnloadsItsPanels) {
    ui->ShowPanel<CountPanel>();
    ASSERT_TRUE(RunUntilShown(kCountKey));
    Ref<UIPanel> panel(ui->TryGetPanel<CountPanel>());
    ui->ShowPanel<OtherPanel>();  // still in progress when the manager goes
    // One frame lets the second show start, so the manager is destroyed with a command already
    // running, not just queued.
    world.Step();
    GameObject::DestroyImmediate(ui->GetGameObject());
    // The fixture destructor destroys the manager unless this pointer is null, so clearing it
    // prevents a second destruction.
    ui = nullptr;
    // Frames continue without the manager: its panel must go away, and the unfinished show must
    // not reach back into it.
    world.RunFrames(4);
    EXPECT_FALSE(panel);
}

TEST_F(UIManagerTest, StartPanelsAreShownWhenTheManagerStarts) {
    // Set after the fixture has built the manager but before the first frame, which is early
    // enough because the list is read when the manager starts.
    ui->m_startPanels = {kOtherKey, kCountKey};
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow(kCountKey) && ui->IsShow(kOtherKey); }, 20));
}

TEST_F(UIManagerTest, DataOfAnotherClassIsRefused) {
    // The comma expression puts the show and the frames after it under one check, so the refusal
    // is caught in either. The outer parentheses make it a single macro argument.
    EXPECT_CHECK_FAILS(world.Logs(), (ui->ShowPanel<CountPanel>(std::make_shared<OtherData>()), world.RunFrames(4)),
                       "CountData");
}

// A panel placed by hand and never injected has no manager or bus to report to: a wiring fault, not a
// request to ignore.
TEST_F(UIManagerTest, APanelThatWasNeverInjectedFailsLoudlyWhenItReports) {
    auto& panel = GameObject::Create("Stray").AddComponent<CountPanel>();
    // The key is set by hand so that the failure message can name the panel.
    panel.SetPanelId("stray-key");
    EXPECT_CHECK_FAILS(world.Logs(), panel.InvokeHidePanel(), "panel stray-key used before it was injected");
    EXPECT_CHECK_FAILS(world.Logs(), panel.ShowPanel(true), "panel stray-key used before it was injected");
}

TEST_F(UIManagerTest, AClassTheRegistryDoesNotNameIsAnError) {
    // Two different faults: here a class name is given but has no row in the registry; below, the
    // class has no name to look up at all.
    EXPECT_CHECK_FAILS(world.Logs(), ui->GetPanelKey("Test.UI.Unknown"), "Test.UI.Unknown");
    EXPECT_CHECK_FAILS(world.Logs(), ui->ShowPanel<UnnamedPanel>(), "Name null for type");
}

// ---- the registry ----

class PanelRegistryTest : public ::testing::Test {
protected:
    // A bare world instead of UiFixture, which registers a provider of its own and would thereby
    // keep the fallback table from being used.
    testing_support::TestWorld world;
};

TEST_F(PanelRegistryTest, TheFirstProviderNamingAClassWinsAndTheFallbackIsOnlyForNoProvider) {
    ASSERT_TRUE(UIPanelsGuidProviders::All().empty()) << "the test starts without providers";

    // Both tables name A.Panel with different keys, so the result shows which provider won; only
    // the second names B.Panel, so the result also shows that the tables are merged.
    const PanelTable first{{"A.Panel", "11111111111111111111111111111111"}};
    const PanelTable second{{"A.Panel", "22222222222222222222222222222222"},
                            {"B.Panel", "33333333333333333333333333333333"}};
    ASSERT_TRUE(UIPanelsGuidProviders::Register("first", first));
    ASSERT_TRUE(UIPanelsGuidProviders::Register("second", second));
    // The refused call must also leave the earlier table alone: A.Panel still resolves to the key
    // made of ones below.
    EXPECT_FALSE(UIPanelsGuidProviders::Register("first", second)) << "one table per provider";

    auto& c = world.Container();
    c.BindSignalBus();
    c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
    UIInstaller installer;
    c.Install(installer);
    c.ResolveRoots();
    UIManager& ui = *installer.Manager();
    EXPECT_EQ(ui.PanelRegistry().at("A.Panel"), "11111111111111111111111111111111");
    EXPECT_EQ(ui.PanelRegistry().at("B.Panel"), "33333333333333333333333333333333");
    EXPECT_EQ(ui.PanelRegistry().count("Meta.UI.MessageBoards.LoadingPanel"), 0u)
        << "with a provider present the fallback table is not consulted, even for classes only it names";
    GameObject::DestroyImmediate(ui.GetGameObject());
    // Providers are process-wide, so both must go before the second installer runs, or it would
    // not fall back. It also leaves the list empty for other tests.
    UIPanelsGuidProviders::Unregister("first");
    UIPanelsGuidProviders::Unregister("second");

    UIInstaller fallback;
    // A separate container, because the one in the world already holds the bindings of the first
    // installer.
    platform::di::DiContainer other;
    other.BindSignalBus();
    other.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
    other.Install(fallback);
    other.ResolveRoots();
    // With no provider registered, the registry is exactly the fallback table of 20 rows; adding a
    // row there means changing this number.
    EXPECT_EQ(fallback.Manager()->PanelRegistry().size(), 20u);
    EXPECT_EQ(fallback.Manager()->PanelRegistry().at("Tolmo.GameCore.UI.Panels.MenuPanel"),
              Meta::UI::PanelKeys::kMenuPanel);
    GameObject::DestroyImmediate(fallback.Manager()->GetGameObject());
    other.Dispose();
}

}  // namespace
