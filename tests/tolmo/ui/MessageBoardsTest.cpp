// The framework's ready panels: the loading panel with its delay and minimum time, the loading awaiter,
// and the confirmation, dialogue and notification popups.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "tolmo/ui/UIPanelData.h"
#include "tolmo/ui/UISignals.h"
#include "tolmo/ui/UiFixture.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"
#include "tolmo/ui/messageboards/Popups.h"
#include "tolmo/ui/messageboards/UILoadingAwaiter.h"

namespace {

using namespace Tolmo::Modules::Core::UI::MessageBoards;
using Meta::UI::MessageBoards::LoadingPanel;
using platform::engine::Time;
using Tolmo::UI::UILoadingAwaiter;

class LoadingPanelTest : public ui_testing::UiFixture {
protected:
    LoadingPanelTest() {
        // The awaiter is resolved and both events are subscribed before the panel is asked for, so
        // no early event can be missed.
        awaiter = &world.Container().Resolve<UILoadingAwaiter>();
        shown = awaiter->LoadingVisualShow().Subscribe([this] { visualShownAt.push_back(Time::Now()); });
        gone = awaiter->LoadingVisualHide().Subscribe([this] { ++visualHidden; });
        ui->ShowPanel<LoadingPanel>();
        // ASSERT macros return from the function and cannot be used in a constructor. A panel that
        // never comes up is only recorded here, and tests that use the pointer check it
        // themselves.
        EXPECT_TRUE(world.RunUntil([&] { return ui->TryGetPanel<LoadingPanel>() != nullptr; }, 10));
        panel = ui->TryGetPanel<LoadingPanel>();
        // Times in these tests are counted from the moment the panel was first seen, not from the
        // start of the world.
        start = Time::Now();
    }
    void RunTo(double seconds) {
        // The target is measured from start, so RunTo(0.7) followed by RunTo(1.1) runs only about
        // 0.4 s more. The 1e-6 forgives rounding in the summed frame times, and the 1000 bounds
        // the run if time does not advance.
        world.RunUntil([&] { return Time::Now() - start >= seconds - 1e-6; }, 1000);
    }

    UILoadingAwaiter* awaiter = nullptr;
    LoadingPanel* panel = nullptr;
    double start = 0;
    std::vector<double> visualShownAt;
    int visualHidden = 0;
    // The connections are declared last and so destroyed first, before the list and the counter
    // that their callbacks use.
    platform::engine::Connection shown, gone;
};

TEST_F(LoadingPanelTest, AQuickLoadNeverShowsTheVisual) {
    ASSERT_NE(panel, nullptr);
    // 0.3 s lies below the 0.5 s delay, so the panel is up but its visual is not.
    RunTo(0.3);
    EXPECT_FALSE(panel->ShowLoading());
    bool called = false;
    awaiter->Wait([&] { called = true; });
    EXPECT_TRUE(called) << "the panel may go at once";
    ui->HidePanel<LoadingPanel>();
    // The extra frames give a late show event the chance to arrive. No hide event may come either,
    // since no show was announced.
    world.RunFrames(5);
    EXPECT_TRUE(visualShownAt.empty());
    EXPECT_EQ(visualHidden, 0);
}

TEST_F(LoadingPanelTest, ASlowLoadShowsTheVisualAfterTheDelayAndKeepsItForTheMinimumTime) {
    ASSERT_NE(panel, nullptr);
    // At 0.7 s the visual has been up since 0.5 s and its event has been sent, but the minimum
    // time is still running.
    RunTo(0.7);
    EXPECT_TRUE(panel->ShowLoading());
    ASSERT_EQ(visualShownAt.size(), 1u);
    EXPECT_NEAR(visualShownAt[0] - start, 0.6, 0.04) << "the visual appears at 0.5 s, its event 0.1 s later";
    EXPECT_FALSE(panel->CanHide().Value());

    std::vector<std::pair<int, double>> calls;
    // Both waits are asked for at 0.7 s and have to be held back. Each callback notes its number
    // and time, so order and moment can be checked separately.
    awaiter->Wait([&] { calls.push_back({1, Time::Now() - start}); });
    awaiter->Wait([&] { calls.push_back({2, Time::Now() - start}); });
    EXPECT_TRUE(calls.empty());
    RunTo(1.1);
    ASSERT_EQ(calls.size(), 2u) << "both waiters, in the order they asked";
    EXPECT_EQ(calls[0].first, 1);
    EXPECT_EQ(calls[1].first, 2);
    // 1.0 s is 0.5 s after the visual came up at 0.5 s. The tolerance of 0.04 allows for the
    // answer falling on a frame boundary.
    EXPECT_NEAR(calls[0].second, 1.0, 0.04) << "not at 0.7 s: the visual stays its minimum time";
}

TEST_F(LoadingPanelTest, AWaitingCallbackMayHideThePanelAndWaitAgain) {
    RunTo(0.7);
    std::vector<std::string> calls;
    // The first callback changes what the awaiter is working on while it answers: it hides the
    // panel and asks for another wait. The waiter behind it must still be answered.
    awaiter->Wait([&] {
        calls.push_back("first");
        ui->HidePanel<LoadingPanel>();
        awaiter->Wait([&] { calls.push_back("asked while answering"); });
    });
    awaiter->Wait([&] { calls.push_back("second"); });
    RunTo(1.2);
    // The nested wait is answered within the first callback because nothing holds it back any
    // more. Its entry therefore lands before that of the second waiter, although that one asked
    // earlier.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "asked while answering", "second"}));
}

TEST_F(LoadingPanelTest, AShownVisualIsTakenBackWhenThePanelHides) {
    // By 1.1 s the minimum time is over, so this is an ordinary, permitted hide.
    RunTo(1.1);
    ASSERT_EQ(visualShownAt.size(), 1u);
    ui->HidePanel<LoadingPanel>();
    world.RunFrames(30);
    EXPECT_EQ(ui->TryGetPanel<LoadingPanel>(), nullptr);
    EXPECT_EQ(visualHidden, 1) << "listeners hear the visual go as they heard it come";
}

TEST_F(LoadingPanelTest, WaitersAreAnsweredWhenThePanelTheyWaitOnIsForgotten) {
    struct Case {
        const char* name;
        std::function<void()> forget;
    };
    const Case cases[] = {
        {"it hides before it may", [this] { ui->HidePanel<LoadingPanel>(); }},
        {"another loading panel comes up",
         [this] {
             // The other panel is not opened through ui. Only the signal tells the awaiter about
             // it, so the first panel still exists when the awaiter turns to the new one.
             auto& other = world.Create("OtherLoading").AddComponent<LoadingPanel>();
             signals->TryFire(Tolmo::UI::ShowPanelSignal{&other});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case hides its panel, so the next one has to open a new one. The panel pointer
        // is fetched again below because the old one belongs to a panel that is gone.
        if (!ui->TryGetPanel<LoadingPanel>()) {
            ui->ShowPanel<LoadingPanel>();
            ASSERT_TRUE(world.RunUntil([&] { return ui->TryGetPanel<LoadingPanel>() != nullptr; }, 10));
        }
        panel = ui->TryGetPanel<LoadingPanel>();
        // The delay and the minimum time run per panel, so the reference time has to be reset as
        // well.
        start = Time::Now();
        RunTo(0.7);
        // The case only means something while the panel may not hide. Otherwise the wait below
        // would be answered at once, before forget is called.
        ASSERT_FALSE(panel->CanHide().Value());
        int answered = 0;
        awaiter->Wait([&] { ++answered; });
        c.forget();
        world.RunFrames(30);
        // Exactly one answer: the waiter is neither lost nor called a second time after its panel
        // is gone.
        EXPECT_EQ(answered, 1) << "an operation waiting on it goes on";
    }
}

TEST_F(LoadingPanelTest, WithoutALoadingPanelAWaitIsAnsweredAtOnce) {
    ui->HidePanel<LoadingPanel>();
    world.RunFrames(5);
    bool called = false;
    awaiter->Wait([&] { called = true; });
    EXPECT_TRUE(called);
}

class PopupsTest : public ui_testing::UiFixture {
protected:
    template <class TPanel>
    TPanel* Show(std::shared_ptr<Tolmo::UI::UIPanelData> data) {
        ui->ShowPanel<TPanel>(std::move(data));
        // This waits for the popup to be shown and not merely to exist. The result is ignored: a
        // popup that was never made comes back as null, so callers check the pointer.
        world.RunUntil([&] { return ui->IsShow<TPanel>(); }, 10);
        return ui->TryGetPanel<TPanel>();
    }
};

TEST_F(PopupsTest, AConfirmationButtonShowsItsTypeOrTheEditorLabelAndHidesThePopupWhenClicked) {
    int clicks = 0;
    auto* popup = Show<ConfirmPopupPanel>(std::make_shared<ConfirmPopupPanelData>(
        "Saved", UiMessageBoardButton(UiMessageBoardButtonType::Ok, [&] { ++clicks; })));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_message->GetText(), "Saved");
    EXPECT_EQ(popup->m_buttonName->GetText(), "Ok");
    // A default button has type None and no action, so this update replaces the label source and
    // the click handler together with the message.
    ui->UpdatePanel<ConfirmPopupPanel>(std::make_shared<ConfirmPopupPanelData>("Again", UiMessageBoardButton{}));
    world.RunFrames(2);
    EXPECT_EQ(popup->m_buttonName->GetText(), "Close") << "type None shows the editor label";
    EXPECT_EQ(popup->m_message->GetText(), "Again");

    // The press uses the data set last, so the first button's counter stays at 0. The popup hides
    // even though there is no action to run.
    popup->m_button->Press();
    EXPECT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel<ConfirmPopupPanel>(); }, 10));
    EXPECT_EQ(clicks, 0) << "the updated data's button has no action";
}

TEST_F(PopupsTest, ADialogueRunsTheChosenButtonsAction) {
    std::vector<std::string> chosen;
    auto* popup = Show<DialoguePopupPanel>(std::make_shared<DialoguePopupPanelData>(
        "Leave?", UiMessageBoardButton(UiMessageBoardButtonType::Confirm, [&] { chosen.push_back("confirm"); }),
        UiMessageBoardButton(UiMessageBoardButtonType::None, [&] { chosen.push_back("decline"); })));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_confirmButtonName->GetText(), "Confirm");
    EXPECT_EQ(popup->m_declineButtonName->GetText(), "No") << "the editor label";
    popup->m_declineButton->Press();
    // The action has run within Press, before another frame passes. Comparing the whole list also
    // shows that the confirm action was not run.
    EXPECT_EQ(chosen, std::vector<std::string>{"decline"});
    EXPECT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel<DialoguePopupPanel>(); }, 10));
}

TEST_F(PopupsTest, ADialogueUpdateChangesItsMessageAndKeepsItsButtonLabels) {
    auto* popup = Show<DialoguePopupPanel>(
        std::make_shared<DialoguePopupPanelData>("Leave?", UiMessageBoardButton(UiMessageBoardButtonType::Confirm, {}),
                                                 UiMessageBoardButton(UiMessageBoardButtonType::Exit, {})));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->m_confirmButtonName->GetText(), "Confirm");
    // Both new buttons have type None, so labels that were read again would fall back to the
    // editor's, \"No\" on the decline button for example. Unchanged labels therefore prove that
    // only the message is updated.
    ui->UpdatePanel<DialoguePopupPanel>(
        std::make_shared<DialoguePopupPanelData>("Really leave?", UiMessageBoardButton{}, UiMessageBoardButton{}));
    world.RunFrames(2);
    EXPECT_EQ(popup->m_message->GetText(), "Really leave?");
    EXPECT_EQ(popup->m_confirmButtonName->GetText(), "Confirm") << "the labels are set when the dialogue opens";
    EXPECT_EQ(popup->m_declineButtonName->GetText(), "Exit");
}

TEST_F(PopupsTest, ANotificationHidesAfterItsLifeTimeAndAnUpdateRestartsIt) {
    Tolmo::UI::CoreUIConfig config;
    config.NotificationLifeTimeSeconds = 0.5f;
    auto* popup = Show<NotificationPopupPanel>(std::make_shared<NotificationPopupPanelData>("Bought", config));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Data()->LifeTime(), 0.5f);
    world.Advance(0.4);
    ui->UpdatePanel<NotificationPopupPanel>(std::make_shared<NotificationPopupPanelData>("Bought twice", config));
    world.Advance(0.3);
    // 0.4 + 0.3 = 0.7 s have passed since the popup came up, more than its 0.5 s, but only 0.3 s
    // since the update. The last advance makes that 0.8 s, and the popup is gone.
    EXPECT_TRUE(ui->IsShow<NotificationPopupPanel>()) << "the update gave it a full life time again";
    EXPECT_EQ(popup->m_message->GetText(), "Bought twice");
    world.Advance(0.5);
    EXPECT_FALSE(ui->IsShow<NotificationPopupPanel>());
}

TEST_F(PopupsTest, NotificationDataTakesTheConfiguredLifeTime) {
    // This life time comes from the configuration registered in the container and not from a local
    // one as in the test above.
    EXPECT_EQ(NotificationPopupPanelData("x", world.Container().Resolve<Tolmo::UI::CoreUIConfig>()).LifeTime(), 2.0f);
}

}  // namespace

TEST_F(PopupsTest, ANotificationWithNoLifeTimeHidesOnTheFirstFrameOfItsRoutine) {
    Tolmo::UI::CoreUIConfig config;
    config.NotificationLifeTimeSeconds = 0;
    // The Show helper is not used because it waits for the popup to be shown, which must not
    // happen here.
    ui->ShowPanel<NotificationPopupPanel>(std::make_shared<NotificationPopupPanelData>("Bought", config));
    for (int frame = 1; frame <= 8; ++frame) {
        world.RunFrames(1);
        // The state is checked after each frame, since a check at the end would miss a popup that
        // was up for a single frame.
        EXPECT_FALSE(ui->IsShow<NotificationPopupPanel>()) << "frame " << frame << ": it hides as it comes up";
    }
    EXPECT_EQ(ui->TryGetPanel<NotificationPopupPanel>(), nullptr);
}
