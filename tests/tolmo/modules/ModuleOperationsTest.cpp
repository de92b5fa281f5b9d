// Show and hide operations: when they start, how a hide is extended by another module or a panel, how the
// loading visual hides a module early, and what a refused or failed show leaves behind.
#include <gtest/gtest.h>

#include "platform/assets/AssetCatalog.h"
#include "support/Checks.h"
#include "tolmo/modules/ModulesWorld.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"
#include "tolmo/ui/messageboards/Popups.h"
#include "tolmo/ui/messageboards/UILoadingAwaiter.h"

namespace {

using namespace modules_testing;
using Meta::UI::MessageBoards::LoadingPanel;
using platform::engine::Ref;

// Starts from a booted game with the plain module on screen, asks the controller for show and hide
// operations, and runs frames until they finish. An operation is handed back before it starts, and
// that gap is where a test extends a hide, subscribes to its completion or changes what the
// validator answers. Results are read from the completion flag, from the modules still loaded and
// from the panels on screen. The validator here is shared with the plain module's configuration by
// pointer, so flipping its flag in mid-test changes the next answer.
class RefusingValidator final : public TM::ModuleShowValidator {
public:
    bool refuse = false;
    bool CanShow(const TM::BaseModule::AbstractArgs*) override { return !refuse; }
};

class ModuleOperationsTest : public ModulesWorld {
protected:
    // The validator is attached before the boot and allows the show, because the boot itself has
    // to bring the plain module up. Each test then begins with that module shown and a few frames
    // passed since.
    void SetUp() override {
        plain.m_validator = &validator;
        Boot();
        plainModule = Loaded<PlainModule>();
        ASSERT_NE(plainModule, nullptr);
        ASSERT_TRUE(world.RunUntil([&] { return plainModule->IsShowed().Value(); }, 120));
        world.RunFrames(5);
    }
    RefusingValidator validator;
    // A plain pointer that dangles once the module is unloaded, which a hide does unless the load
    // mode keeps it. After such a hide, look the module up again or hold a Ref instead.
    PlainModule* plainModule = nullptr;
};

TEST_F(ModuleOperationsTest, OperationsStartAtTheEndOfTheFrameTheyWereAskedIn) {
    // Both are asked for between frames, so the frame run by the next step is the one whose end
    // starts them.
    auto hide = controller->HideModule(*plainModule);
    auto show = controller->TryShowModule(std::string(PanelModule::kTypeName));
    EXPECT_FALSE(hide->IsStarted());
    EXPECT_FALSE(show->IsStarted());
    world.Step();
    EXPECT_TRUE(hide->IsStarted()) << "both start together and run side by side";
    EXPECT_TRUE(show->IsStarted());
    EXPECT_TRUE(RunUntilDone(show));
}

TEST_F(ModuleOperationsTest, AnOperationAskedForInsideAFrameStartsBeforeThatFrameEnds) {
    std::shared_ptr<TM::HideModuleOperation> hide;
    // Starts as true so that the later check fails if the callback never gets to ask for the hide.
    bool startedWithinTheCall = true;
    auto ask = world.Engine().AddPhaseCallback(platform::engine::EnginePhase::Update, [&] {
        // Keeps it to one request should the update phase call back again.
        if (hide) return;
        hide = controller->HideModule(*plainModule);
        startedWithinTheCall = hide->IsStarted();
    });
    world.Step();
    // The callback holds this test's locals by reference, so it is cut off as soon as its one
    // frame has run.
    ask.Disconnect();
    ASSERT_NE(hide, nullptr);
    EXPECT_FALSE(startedWithinTheCall) << "the asker may still extend it";
    EXPECT_TRUE(hide->IsStarted()) << "at the end of the frame it was asked in, not in the next";
}

TEST_F(ModuleOperationsTest, ShowingALoadedModuleSkipsTheLoadButAsksForItsAssets) {
    // Subscribing delivers the current value at once, which is the first false; the true and the
    // second false come from the show asking for assets and getting its answer.
    std::vector<bool> loading;
    auto watch = plainModule->LoadingAssets().Subscribe([&](bool v) { loading.push_back(v); });
    Ref<TM::Module> same(plainModule);
    auto show = controller->TryShowModule(std::string(PlainModule::kTypeName));
    ASSERT_TRUE(RunUntilDone(show));
    EXPECT_EQ(Loaded<PlainModule>(), plainModule) << "the same instance: not loaded again";
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(plainModule->IsShowed().Value());
}

TEST_F(ModuleOperationsTest, AValidatorThatRefusesLateLeavesTheModuleLoadedAndHidden) {
    // Without this the hide would unload the module, and both the pointer used below and the case
    // of a loaded but hidden module would be gone.
    plain.m_loadMode = TM::LoadingModuleConfig::Mode::LoadOnStart;  // kept loaded when hidden
    auto hide = controller->HideModule(*plainModule);
    ASSERT_TRUE(RunUntilDone(hide));
    auto show = controller->TryShowModule(std::string(PlainModule::kTypeName));
    ASSERT_NE(show, nullptr);
    // The validator is asked at the request, where a refusal would give no operation at all, and
    // again at the show step. Flipping the flag between the two reaches the second question.
    validator.refuse = true;  // after the request, before the show step
    std::vector<bool> results;
    auto connection = show->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { results.push_back(r); });
    ASSERT_TRUE(RunUntilDone(show));
    // A late refusal still completes the operation, with false, so a waiting caller is not left
    // hanging.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(plainModule->IsShowed().Value());
    EXPECT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel<LoadingPanel>(); }, 60)) << "the loading panel went";
}

TEST_F(ModuleOperationsTest, AShowWhoseAssetsFailKeepsTheLoadingPanelAndShowsNothing) {
    // The panel module's interface names a panel template that cannot be loaded.
    platform::assets::AssetSystem::Instance().Catalog().RegisterBuilder(
        kModulePanelKey, platform::assets::AssetType::ObjectTemplate,
        []() -> std::unique_ptr<platform::assets::Asset> { throw std::runtime_error("no panel"); });
    auto show = controller->TryShowModule(std::string(PanelModule::kTypeName));
    std::vector<bool> results;
    auto connection = show->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { results.push_back(r); });
    ASSERT_TRUE(RunUntilDone(show));
    EXPECT_EQ(results, std::vector<bool>{false});
    ASSERT_NE(Loaded<PanelModule>(), nullptr);
    EXPECT_FALSE(Loaded<PanelModule>()->IsShowed().Value());
    // Extra frames after completion, so that a panel that is merely slow to close would be gone by
    // the check.
    world.RunFrames(10);
    EXPECT_NE(ui->TryGetPanel<LoadingPanel>(), nullptr) << "the loading panel stays up";
}

TEST_F(ModuleOperationsTest, AHideWithAnUnknownModuleToShowStillHidesTheOldOne) {
    int hidden = 0;
    auto connection = controller->OnModuleHideEvent().Subscribe([&](TM::Module&) { ++hidden; });
    auto hide = controller->HideModule(*plainModule);
    // The false return is the only sign of the unknown name; the operation stays usable and goes
    // on as a plain hide.
    EXPECT_FALSE(hide->AndShowModule("NoSuchModule", nullptr));
    ASSERT_TRUE(RunUntilDone(hide));
    EXPECT_EQ(hidden, 1);
}

TEST_F(ModuleOperationsTest, AHideThatShowsAnotherModuleShowsItFirst) {
    auto hide = controller->HideModule(*plainModule);
    // Must be called in the same frame as the request, before the operation starts. The true
    // return means the name was found, not that the module is up.
    ASSERT_TRUE(hide->AndShowModule(std::string(PanelModule::kTypeName), nullptr));
    ASSERT_TRUE(RunUntilDone(hide));
    ASSERT_NE(Loaded<PanelModule>(), nullptr);
    EXPECT_TRUE(Loaded<PanelModule>()->IsShowed().Value());
    EXPECT_EQ(Loaded<PlainModule>(), nullptr) << "the old module went at the end";
}

TEST_F(ModuleOperationsTest, TheLoadingVisualHidesTheOldModuleOnceBeforeTheNewOneIsUp) {
    platform::assets::AssetSystem::Instance().SetLatencyFrames(60);  // a slow load: the visual appears
    // The hide ends by unloading this module, so a Ref is held: it reads as empty once the object
    // is destroyed, where a plain pointer would dangle.
    Ref<PlainModule> old(plainModule);
    auto hide = controller->HideModule(*plainModule);
    ASSERT_TRUE(hide->AndShowModule(std::string(PanelModule::kTypeName), nullptr));
    // Three outcomes can be told apart: -1 means the loading visual never came, -2 means the
    // module was already gone, and otherwise it is the number of hides up to that moment.
    int hidesWhenVisualShown = -1;
    auto& awaiter = boot->Container().Resolve<Tolmo::UI::UILoadingAwaiter>();
    auto connection = awaiter.LoadingVisualShow().Subscribe([&] {
        // Listeners subscribed after the operation hear the visual after it has hidden the module.
        hidesWhenVisualShown = old ? old->hides : -2;
    });
    // The longer limit leaves room for the 60 frames of latency set above on asset loads.
    ASSERT_TRUE(RunUntilDone(hide, 600));
    EXPECT_EQ(hidesWhenVisualShown, 1) << "hidden as soon as the loading visual covered the screen";
    EXPECT_TRUE(Loaded<PanelModule>()->IsShowed().Value());
}

TEST_F(ModuleOperationsTest, AModuleHiddenByTheLoadingVisualIsNotHiddenAgainByTheHideStep) {
    plain.m_loadMode = TM::LoadingModuleConfig::Mode::LoadOnStart;  // kept loaded, so its hides can be counted
    // Makes the load slow enough for the loading visual to appear; with a quick load the module
    // would be hidden by the final step alone and the test would prove nothing.
    platform::assets::AssetSystem::Instance().SetLatencyFrames(60);
    auto hide = controller->HideModule(*plainModule);
    ASSERT_TRUE(hide->AndShowModule(std::string(PanelModule::kTypeName), nullptr));
    ASSERT_TRUE(RunUntilDone(hide, 600));
    EXPECT_FALSE(plainModule->IsShowed().Value());
    // A count of 2 would mean that the final step had hidden the module again without looking at
    // its state.
    EXPECT_EQ(plainModule->hides, 1) << "hidden by the visual; the final step finds it hidden";
}

TEST_F(ModuleOperationsTest, AFinishedHideNoLongerListensForTheLoadingVisual) {
    plain.m_loadMode = TM::LoadingModuleConfig::Mode::LoadOnStart;  // kept loaded when hidden
    auto hide = controller->HideModule(*plainModule);
    ASSERT_TRUE(RunUntilDone(hide));
    auto show = controller->TryShowModule(std::string(PlainModule::kTypeName));
    ASSERT_TRUE(RunUntilDone(show));
    ASSERT_TRUE(plainModule->IsShowed().Value());
    // Raised only now, so the slow load belongs to the other module's show. If the finished hide
    // were still listening, this visual would hide the plain module and bring its count to 2.
    platform::assets::AssetSystem::Instance().SetLatencyFrames(60);
    auto other = controller->TryShowModule(std::string(PanelModule::kTypeName));
    ASSERT_TRUE(RunUntilDone(other, 600));
    EXPECT_TRUE(plainModule->IsShowed().Value()) << "a later loading visual leaves the shown module alone";
    EXPECT_EQ(plainModule->hides, 1);
}

TEST_F(ModuleOperationsTest, AHideThatShowsAPanelAlreadyShownUpdatesItThenHides) {
    using Tolmo::Modules::Core::UI::MessageBoards::NotificationPopupPanel;
    using Tolmo::Modules::Core::UI::MessageBoards::NotificationPopupPanelData;
    Tolmo::UI::CoreUIConfig config;
    // Long enough that the pop-up does not expire by itself while the hide runs.
    config.NotificationLifeTimeSeconds = 100;
    ui->ShowPanel<NotificationPopupPanel>(std::make_shared<NotificationPopupPanelData>("first", config));
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<NotificationPopupPanel>(); }, 30));
    std::string messageWhenHidden;
    // Reads the pop-up's text at the very moment the module is hidden, since the final state alone
    // could not show which of the two came first.
    auto hiddenConnection = controller->OnModuleHideEvent().Subscribe([&](TM::Module&) {
        auto* popup = ui->TryGetPanel<NotificationPopupPanel>();
        messageWhenHidden = popup && popup->Data() ? popup->Data()->Message : "no popup";
    });
    auto hide = controller->HideModule(*plainModule);
    // The pop-up is already on screen, so the operation passes it new data instead of opening a
    // second one. The hide waits for that update.
    hide->AndShowPanel<NotificationPopupPanel>(std::make_shared<NotificationPopupPanelData>("second", config));
    std::vector<bool> results;
    auto connection = hide->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { results.push_back(r); });
    EXPECT_TRUE(plainModule->IsShowed().Value());
    ASSERT_TRUE(RunUntilDone(hide));
    world.RunFrames(5);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(ui->TryGetPanel<NotificationPopupPanel>()->Data()->Message, "second");
    EXPECT_EQ(messageWhenHidden, "second") << "the panel is updated before the module goes";
    EXPECT_EQ(Loaded<PlainModule>(), nullptr);
}

TEST_F(ModuleOperationsTest, ExtendingAHideThatHasStartedIsACheckedFailureThatAsksForNothing) {
    using Tolmo::Modules::Core::UI::MessageBoards::NotificationPopupPanel;
    using Tolmo::Modules::Core::UI::MessageBoards::NotificationPopupPanelData;
    Tolmo::UI::CoreUIConfig config;
    auto hide = controller->HideModule(*plainModule);
    // One frame is enough to start the hide and so to close the time in which it may be extended.
    world.Step();
    ASSERT_TRUE(hide->IsStarted());
    // The inner expectation checks the return value and the outer one the logged message: a late
    // call must both report the failure and return false.
    EXPECT_CHECK_FAILS(world.Logs(), EXPECT_FALSE(hide->AndShowModule(std::string(PanelModule::kTypeName), nullptr)),
                       "AndShowModule on a hide operation that has started already");
    EXPECT_CHECK_FAILS(world.Logs(),
                       EXPECT_FALSE(hide->AndShowPanel<NotificationPopupPanel>(
                           std::make_shared<NotificationPopupPanelData>("late", config))),
                       "AndShowPanel on a hide operation that has started already");
    ASSERT_TRUE(RunUntilDone(hide));
    // Gives a module or panel that had been wrongly requested time to arrive before its absence is
    // checked.
    world.RunFrames(10);
    EXPECT_EQ(Loaded<PlainModule>(), nullptr) << "the hide itself ran";
    EXPECT_EQ(Loaded<PanelModule>(), nullptr) << "no module is loaded for a late extension";
    EXPECT_EQ(ui->TryGetPanel<NotificationPopupPanel>(), nullptr) << "no panel is asked for by a late extension";
}

TEST_F(ModuleOperationsTest, TwoShowsInOneFrameLoadTheModuleOnceAndBothReport) {
    struct Case {
        const char* name;
        bool loadedFirst;
    };
    // The cases cover both ways two shows can collide: on the load of the module, and on the show
    // of a module that is already there.
    for (const Case& c : {Case{"not loaded yet", false}, Case{"loaded, with an interface part", true}}) {
        SCOPED_TRACE(c.name);
        if (c.loadedFirst) {
            auto first = controller->TryShowModule(std::string(PanelModule::kTypeName));
            ASSERT_TRUE(RunUntilDone(first));
        }
        int added = 0;
        // Subscribed after the preparatory show, so that load is not counted: the expected number
        // is 1 when the two shows share a load and 0 when the module was there before.
        auto connection = controller->ModuleAddedEvent().Subscribe([&](TM::Module&) { ++added; });
        auto a = controller->TryShowModule(std::string(PanelModule::kTypeName));
        auto b = controller->TryShowModule(std::string(PanelModule::kTypeName));
        std::vector<bool> results;
        auto ca = a->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { results.push_back(r); });
        auto cb = b->Completed().Subscribe([&](Tolmo::Boot::ICommand&, bool r) { results.push_back(r); });
        // Waits for both operations, as a second one stuck behind the first would otherwise go
        // unnoticed.
        ASSERT_TRUE(world.RunUntil([&] { return a->IsCompleted() && b->IsCompleted(); }, 240));
        EXPECT_EQ(results, (std::vector<bool>{true, true}));
        EXPECT_EQ(added, c.loadedFirst ? 0 : 1) << "one instance of the module";
        ASSERT_NE(Loaded<PanelModule>(), nullptr);
        EXPECT_TRUE(Loaded<PanelModule>()->IsShowed().Value());
        // The controller may drop finished operations a little after they report, so a couple of
        // frames pass before counting those still running.
        world.RunFrames(2);
        EXPECT_EQ(controller->RunningOperations(), 0u) << "no operation is left hanging";
    }
    EXPECT_TRUE(commands.Wrong().empty()) << ::testing::PrintToString(commands.Wrong());
}

TEST_F(ModuleOperationsTest, AModuleUnloadedAsItsShowBeginsTakesItsPanelShowWithIt) {
    panel.m_loadMode = TM::LoadingModuleConfig::Mode::All;  // unloaded when asked
    // The unload happens inside the show event, while the module's panel is still to be shown, so
    // the container goes away in the middle of the show.
    auto connection = controller->OnModuleShowEvent().Subscribe([&](TM::Module& module) {
        if (module.TypeName() == PanelModule::kTypeName) controller->UnloadModule(module);
    });
    auto show = controller->TryShowModule(std::string(PanelModule::kTypeName));
    ASSERT_TRUE(RunUntilDone(show));
    // A stray panel show would need some frames to produce its panel; these give it the chance to
    // be seen.
    world.RunFrames(30);
    EXPECT_EQ(Loaded<PanelModule>(), nullptr);
    EXPECT_FALSE(ui->IsShow(kModulePanelKey)) << "no panel made from the container that went";
    EXPECT_EQ(ui->TryGetPanel(kModulePanelKey), nullptr);
    // Zero shows that the panel's show was dropped and is not left waiting for a module that no
    // longer exists.
    EXPECT_EQ(ui->CommandsInProgress(), 0u);
    EXPECT_TRUE(commands.Wrong().empty()) << ::testing::PrintToString(commands.Wrong());
}

}  // namespace
