// The game's lose panel, found under the framework's lose panel key: a free revive takes the player back to
// the menu through the transition, from where the same level is played again; declining goes on to the
// result panel. No advert, no countdown, no offer analytics.
#pragma once

#include <string_view>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/ui/UIPanel.h"

namespace Content::VaultrunContent {

class CustomLosePanel : public Tolmo::UI::UiPanel<Tolmo::ResultScreen::UI::Panels::LosePanelData> {
public:
    static constexpr std::string_view kFullTypeName =
        "Content.VaultrunContent.CustomGameCore.UI.Panels.CustomLosePanel";
    static constexpr std::string_view kTypeName = "CustomLosePanel";
    // Between the revive (the transition closing) and the return to the menu.
    static constexpr float kRestartDelaySeconds = 1;

    // Editor-set.
    bool m_isReviveButtonSmall = false;
    platform::engine::Ref<platform::engine::Button> m_reviveSmallButton;
    platform::engine::Ref<platform::engine::Button> m_reviveDefaultButton;
    platform::engine::Ref<platform::engine::Button> m_declineButton;
    // Shows the number of the level lost.
    platform::engine::Ref<platform::engine::Text> m_levelText;

    // A revive here costs no advert.
    virtual bool RestartNeedRv() const { return false; }
    void Initialize(Tolmo::UI::UIPanelDataPtr data) override;
    void ShowPanel(bool showInstance) override;
    // Bound to both revive buttons; acts once.
    virtual void OnRestartLevel();
    virtual void RestartLevel();
    // Bound to the decline button.
    void OnReturnToMenu();

    void Awake() override;

protected:
    void OnInject(platform::di::DiContainer& container) override;

private:
    platform::engine::Routine ReturnToMenuLater();

    Tolmo::GameCore::Gameplay::ILevelExit* m_levelExit = nullptr;
    Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    platform::engine::Connection m_reviveSmallClick;
    platform::engine::Connection m_reviveDefaultClick;
    platform::engine::Connection m_declineClick;
};

// Puts the game's lose panel (a CustomLosePanel at its root) under the lose panel's asset key.
void RegisterCustomLosePanelTemplate();

}  // namespace Content::VaultrunContent
