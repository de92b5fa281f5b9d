// Plays the result screen's configured sequence for a finished level: the result panel (after a loss the
// lose or restart panel first), feature modules and other panels, each for wins, losses or both. When the
// sequence is exhausted it asks to return to the menu; a restart or return-to-menu request stops it.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/di/DiFwd.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Event.h"
#include "tolmo/base/Command.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/main/IResultScreenController.h"
#include "tolmo/modules/ModulesFwd.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::ResultScreen {

class ResultScreenController : public IResultScreenController {
public:
    explicit ResultScreenController(platform::di::DiContainer& container);
    ~ResultScreenController() override;

    void Show(platform::di::DiContainer& container, GameCore::Main::SessionArgs& args) override;
    // Stops the sequence: hides the result panel if shown, empties the queue, ends the subscriptions.
    void Hide();

    const GameCore::Configs::GameCoreConfig::ResultScreenItem* CurrentItem() const {
        return m_currentResultScreenItem ? &*m_currentResultScreenItem : nullptr;
    }

protected:
    virtual void ShowLosePanel(Modules::HideModuleOperation* hideModuleOperation);
    virtual void ShowRestartPanel(Modules::HideModuleOperation* hideModuleOperation);
    virtual void ShowResultPanel(Modules::HideModuleOperation* hideModuleOperation);

private:
    // The module operation now opening the next screen, or null.
    std::shared_ptr<Boot::AbstractCommand> ShowNextScreen(
        std::shared_ptr<Modules::HideModuleOperation> hideModuleOperation);
    void OnRequestLevelRestart();
    void OnRequestReturnToMenuEvent();
    void OnStartModuleHide(const Modules::HideModuleSignal& signal);
    void OnUiPanelHide(Tolmo::UI::UIPanel& panel);
    void OnPanelStartHide(const Tolmo::UI::StartHidePanelSignal& signal);
    void OnShowPanel();
    void ShowPanelByClass(std::string_view fullTypeName, std::shared_ptr<Tolmo::UI::UIPanelData> data);
    bool IsResultPanel(const Tolmo::UI::UIPanel& panel) const;

    GameCore::Gameplay::ILevelExit& m_levelExit;
    GameCore::Gameplay::ILevelResult& m_levelResult;
    GameCore::Configs::GameCoreConfig& m_gameCoreConfig;
    Modules::ModulesController& m_modulesController;
    platform::di::SignalBus& m_signalBus;
    // Held weakly: the manager is an engine object and may go first when the game is taken down.
    platform::engine::Ref<Tolmo::UI::UIManager> m_uiManager;

    std::deque<GameCore::Configs::GameCoreConfig::ResultScreenItem> m_screenQueue;
    std::optional<GameCore::Configs::GameCoreConfig::ResultScreenItem> m_currentResultScreenItem;
    platform::di::DiContainer* m_container = nullptr;
    GameCore::Main::SessionArgs* m_args = nullptr;

    bool m_running = false;
    platform::di::SignalConnection m_hideModuleSubscription;
    platform::di::SignalConnection m_startHidePanelSubscription;
    platform::engine::Connection m_panelHideSubscription;
    platform::engine::Connection m_levelRestartSubscription;
    platform::engine::Connection m_returnToMenuSubscription;
    // The module opened over the result panel: the panel is hidden once it is up, even after Hide().
    platform::engine::Connection m_openingSubscription;
};

}  // namespace Tolmo::ResultScreen
