// The interface manager as the flow uses it: panels shown, updated and hidden by class or key, their data,
// states, events and per-phase subscriptions.
#include <gtest/gtest.h>

#include "platform/di/SignalBus.h"
#include "platform/rx/Subject.h"
#include "support/Checks.h"
#include "support/TestWorld.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/UISignals.h"

namespace {

using namespace Tolmo::UI;
using platform::engine::GameObject;

class CountData : public UIPanelData {
public:
    explicit CountData(int n = 0) : N(n) {}
    int N;
};
class OtherData : public UIPanelData {};

class CountPanel final : public UiPanel<CountData> {
public:
    static constexpr std::string_view kFullTypeName = "Test.UI.CountPanel";
    bool injected = false;

protected:
    void OnInject(platform::di::DiContainer&) override { injected = true; }
};

class UIManagerTest : public ::testing::Test {
protected:
    UIManagerTest() {
        auto& c = world.Container();
        auto& signals = c.BindSignalBus();
        signals.DeclareSignal<StartHidePanelSignal>().OptionalSubscriber();
        startHide = signals.Subscribe<StartHidePanelSignal>([this](const StartHidePanelSignal& s) {
            hidesStarted.push_back(s.Panel->PanelId());
            EXPECT_TRUE(s.Command);
        });
        manager = &GameObject::Create("UIManager").AddComponent<UIManager>();
        c.BindInstance(*manager);
        manager->Inject(c);
        shown = manager->EventPanelShow().Subscribe([this](UIPanel& p) { events.push_back("show " + p.PanelId()); });
        hidden = manager->EventPanelHide().Subscribe([this](UIPanel& p) { events.push_back("hide " + p.PanelId()); });
    }
    ~UIManagerTest() override { platform::engine::Object::DestroyImmediate(manager->GetGameObject()); }

    testing_support::TestWorld world;
    UIManager* manager = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> hidesStarted;
    platform::di::SignalConnection startHide;
    platform::engine::Connection shown, hidden;
};

TEST_F(UIManagerTest, AShownPanelTakesNewDataThroughAnUpdate) {
    manager->AddPanels({{"Test.UI.CountPanel", "count-key"}, {"Test.UI.Other", "other-key"}});
    manager->AddPanels({{"Test.UI.CountPanel", "ignored"}});
    int showActions = 0;
    auto command = manager->ShowPanel<CountPanel>(std::make_shared<CountData>(1), nullptr, [&] { ++showActions; });
    ASSERT_TRUE(command && command->IsCompleted());
    auto* panel = manager->TryGetPanel<CountPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->PanelId(), "count-key") << "the first registry row naming a class wins";
    EXPECT_TRUE(panel->injected);
    EXPECT_EQ(panel->State(), PanelState::Show);
    EXPECT_EQ(panel->CurrentSubscriptionStage(), SubscriptionStage::Show);
    EXPECT_EQ(panel->Data()->N, 1);
    EXPECT_TRUE(manager->IsShow<CountPanel>());

    auto update = manager->ShowPanel<CountPanel>(std::make_shared<CountData>(2), nullptr, [&] { ++showActions; });
    EXPECT_EQ(update->Kind(), PanelCommandKind::Update);
    EXPECT_EQ(manager->TryGetPanel<CountPanel>(), panel);
    EXPECT_EQ(panel->Data()->N, 2);
    EXPECT_EQ(showActions, 1);
    EXPECT_EQ(events, std::vector<std::string>{"show count-key"});
    EXPECT_EQ(manager->GetPanelKey("Unknown.Panel"), "Unknown.Panel") << "a class the registry lacks stands for itself";
}

TEST_F(UIManagerTest, HidingEndsThePanelAndItsSubscriptions) {
    manager->ShowPanel<CountPanel>(std::make_shared<CountData>(1));
    auto* panel = manager->TryGetPanel<CountPanel>();
    platform::rx::Subject<int> values;
    int whileShown = 0, untilDeinit = 0;
    panel->Subscribe(values, [&](int) { ++whileShown; });
    panel->Subscribe(
        values, [&](int) { ++untilDeinit; }, SubscriptionStage::Inactive);
    platform::engine::Ref<GameObject> object(&panel->GetGameObject());

    int hideActions = 0;
    manager->HidePanel<CountPanel>([&] { ++hideActions; });
    values.OnNext(1);
    EXPECT_EQ(whileShown, 0);
    EXPECT_EQ(untilDeinit, 0);
    EXPECT_EQ(hideActions, 1);
    EXPECT_FALSE(manager->IsShow<CountPanel>());
    EXPECT_EQ(manager->TryGetPanel<CountPanel>(), nullptr);
    EXPECT_EQ(hidesStarted, std::vector<std::string>{std::string(CountPanel::kFullTypeName)});
    EXPECT_EQ(events.back(), "hide " + std::string(CountPanel::kFullTypeName));
    world.Step();
    EXPECT_FALSE(object) << "a hidden panel is destroyed, never reused";

    EXPECT_EQ(manager->HidePanel<CountPanel>(), nullptr) << "hiding what is not shown does nothing";
    EXPECT_EQ(manager->UpdatePanel<CountPanel>(std::make_shared<CountData>(3)), nullptr);
}

TEST_F(UIManagerTest, APanelRefusesDataOfAnotherClass) {
    EXPECT_THROW(manager->ShowPanel<CountPanel>(std::make_shared<OtherData>()), std::logic_error);
}

TEST_F(UIManagerTest, APanelKnownOnlyByKeyStillRunsItsLifeCycle) {
    manager->ShowPanel("some-key", std::make_shared<OtherData>());
    ASSERT_TRUE(manager->IsShow("some-key"));
    EXPECT_NE(manager->TryGetPanel("some-key")->BaseData(), nullptr);
    ASSERT_EQ(manager->Requests().size(), 1u);
    EXPECT_EQ(manager->Requests()[0].PanelId, "some-key");
    manager->HidePanel("some-key");
    EXPECT_FALSE(manager->IsShow("some-key"));
}

// A panel placed by hand and never injected has no manager or bus to report to: a wiring fault, not a
// request to ignore.
TEST_F(UIManagerTest, APanelThatWasNeverInjectedFailsLoudlyWhenItReports) {
    auto& panel = GameObject::Create("Stray").AddComponent<CountPanel>();
    panel.SetPanelId("stray-key");
    EXPECT_CHECK_FAILS(world.Logs(), panel.InvokeHidePanel(), "panel stray-key used before it was injected");
    EXPECT_CHECK_FAILS(world.Logs(), panel.ShowPanel(true), "panel stray-key used before it was injected");
}

}  // namespace
