// The game's lose panel: one of its two revive buttons is shown, a revive acts once (the transition closes,
// a second later the panel goes and the level returns to the menu), and declining hands back to the result
// flow at once.
#include <gtest/gtest.h>

#include <memory>

#include "game/ui/CustomLosePanel.h"
#include "game/ui/TransactPanel.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "support/Records.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/ui/UiFixture.h"

namespace {

using Content::VaultrunContent::CustomLosePanel;
using Content::VaultrunContent::TransactPanel;
using Meta::UI::PanelKeys::kLosePanel;
using Meta::UI::PanelKeys::kTransactPanel;
using User = Modules::Core::Modules::Scripts::Model::User::User;

// Stands in for the real level exit and counts the returns to the menu, so a test can tell one
// return from two or none. The event is there because the interface asks for it; nothing here
// raises it.
class CountingLevelExit final : public Tolmo::GameCore::Gameplay::ILevelExit {
public:
    int returns = 0;
    platform::engine::EventSink<> OnReturnToMenuEvent() override { return m_event.Sink(); }
    void OnReturnToMenu() override { ++returns; }

private:
    platform::engine::Event<> m_event;
};

class CustomLosePanelTest : public ui_testing::UiFixture {
protected:
    CustomLosePanelTest() : UiFixture({{std::string(TransactPanel::kFullTypeName), kTransactPanel}}) {
        auto& c = world.Container();
        c.Bind<Tolmo::GameCore::Gameplay::ILevelExit>().FromInstance(levelExit);
        testing_support::BindRecordServices(c);
        user = &Tolmo::Data::DataModel::BindData<User>(c);
        RegisterPanel<TransactPanel>(kTransactPanel);
        Content::VaultrunContent::RegisterCustomLosePanelTemplate();
    }

    // Puts the panel up with fresh data and waits until it is shown, so tests start with a panel
    // ready to be pressed. The checks are EXPECT because gtest's ASSERT can't be used in a
    // function that returns a value.
    CustomLosePanel& Show() {
        data = std::make_shared<Tolmo::ResultScreen::UI::Panels::LosePanelData>();
        data->EventReturnToMenu = [this] { ++declined; };
        ui->ShowPanel(kLosePanel, data, &world.Container());
        EXPECT_TRUE(RunUntilShown(kLosePanel));
        auto* panel = ui->TryGetPanel<CustomLosePanel>(kLosePanel);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Hiding may take a while, so this keeps the world running up to a limit and reports whether
    // the panel went in time.
    bool Gone() {
        return world.RunUntil([&] { return !ui->IsShow(kLosePanel); }, 30);
    }

    CountingLevelExit levelExit;
    User* user = nullptr;
    std::shared_ptr<Tolmo::ResultScreen::UI::Panels::LosePanelData> data;
    // Counts the way out through the panel's data, apart from levelExit.returns: a decline raises
    // this one, a revive the other.
    int declined = 0;
};

TEST_F(CustomLosePanelTest, ItShowsTheLevelLostAndOneReviveButton) {
    // The stored index counts from 0 and the label from 1, so index 2 reads LEVEL 3.
    user->Data()->CurrentLevelIndex.SetValue(2);
    CustomLosePanel& panel = Show();
    EXPECT_EQ(panel.m_levelText->GetText(), "LEVEL 3");
    EXPECT_TRUE(panel.m_reviveDefaultButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(panel.m_reviveSmallButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(panel.RestartNeedRv());
}

TEST_F(CustomLosePanelTest, ARevivePressedTwiceClosesTheTransitionAndReturnsToTheMenuOnceASecondLater) {
    CustomLosePanel& panel = Show();
    EXPECT_TRUE(panel.m_reviveDefaultButton->Press());
    EXPECT_FALSE(panel.m_reviveDefaultButton->Press()) << "the revive acts once";
    // Calls the handler directly, past the button, so the guard against a second revive can't rest
    // on the button alone.
    panel.OnRestartLevel();
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow(kTransactPanel); }, 10));
    EXPECT_FALSE(ui->TryGetPanel<TransactPanel>(kTransactPanel)->IsOpen()) << "the transition closes over the picture";
    // The two waits add up to 1.1 of the delay: after half of it nothing may have returned, and
    // after the rest the return must have happened.
    world.Advance(CustomLosePanel::kRestartDelaySeconds * 0.5);
    EXPECT_EQ(levelExit.returns, 0);
    world.Advance(CustomLosePanel::kRestartDelaySeconds * 0.6);
    EXPECT_EQ(levelExit.returns, 1);
    EXPECT_TRUE(Gone());
    // Leaves time for a return scheduled by the second press or the direct call to show up as a
    // count of 2.
    world.Advance(2);
    EXPECT_EQ(levelExit.returns, 1);
    EXPECT_EQ(declined, 0) << "a revive does not go on to the result panel";
}

TEST_F(CustomLosePanelTest, DecliningHidesThePanelAndGoesOnToTheResultFlow) {
    CustomLosePanel& panel = Show();
    EXPECT_TRUE(panel.m_declineButton->Press());
    EXPECT_EQ(declined, 1);
    EXPECT_TRUE(Gone());
    // Waits past the revive's delay, so a return wrongly scheduled by declining would be counted.
    world.Advance(2);
    EXPECT_EQ(levelExit.returns, 0);
}

}  // namespace
