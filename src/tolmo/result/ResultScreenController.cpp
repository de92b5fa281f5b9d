/*
 * Plays the configured sequence of screens after a level: modules, UI panels and the built-in
 * result step. Show copies the configured items into m_screenQueue, and ShowNextScreen takes them
 * one at a time, skipping those that do not fit the outcome or cannot open. Each kind of screen
 * leaves a subscription that waits for its closing, and that handler disconnects itself and calls
 * ShowNextScreen again. An empty queue, a restart or a return to the menu ends in Hide, which
 * stops the sequence.
 */
#include "tolmo/result/ResultScreenController.h"

#include "platform/engine/Log.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/modules/ModuleOperations.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/result/LosePanel.h"
#include "tolmo/result/ResultPanel.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/UISignals.h"

namespace Tolmo::ResultScreen {

using GameCore::Configs::ResultScreenType;
using platform::engine::Log;
using namespace UI::Panels;

ResultScreenController::ResultScreenController(platform::di::DiContainer& container)
    : m_levelExit(container.Resolve<GameCore::Gameplay::ILevelExit>()),
      m_levelResult(container.Resolve<GameCore::Gameplay::ILevelResult>()),
      m_gameCoreConfig(container.Resolve<GameCore::Configs::GameCoreConfig>()),
      m_modulesController(container.Resolve<Modules::ModulesController>()),
      m_signalBus(container.Resolve<platform::di::SignalBus>()),
      m_uiManager(&container.Resolve<Tolmo::UI::UIManager>()),
      m_hideLoadingOperationFactory(container.Resolve<Modules::HideLoadingOperation::Factory>()) {}

ResultScreenController::~ResultScreenController() {
    // The event subscriptions capture this, so a running sequence is stopped before the object
    // goes.
    if (m_running) Hide();
}

void ResultScreenController::Show(platform::di::DiContainer& container, GameCore::Main::SessionArgs& args) {
    // A second Show without a Hide in between first stops the old sequence, so its leftover items
    // and subscriptions do not mix with the new one.
    if (m_running) Hide();
    m_container = &container;
    m_args = &args;
    m_running = true;
    m_levelRestartSubscription = m_levelResult.OnLevelRestartEvent().Subscribe([this] { OnRequestLevelRestart(); });
    m_returnToMenuSubscription = m_levelExit.OnReturnToMenuEvent().Subscribe([this] { OnRequestReturnToMenuEvent(); });
    m_screenQueue.clear();
    for (const auto& item : m_gameCoreConfig.ResultScreenItems()) {
        if (item.m_resultType != ResultScreenType::Undefined) m_screenQueue.push_back(item);
    }
    ShowNextScreen(nullptr);
}

// Opens the next fitting item and returns a command only when that item is a module; for panels
// and at the end of the queue the result is null. A passed operation belongs to the module now
// closing, and lets the next screen open as part of that closing.
std::shared_ptr<Boot::AbstractCommand> ResultScreenController::ShowNextScreen(
    std::shared_ptr<Modules::HideModuleOperation> hideModuleOperation) {
    while (true) {
        if (m_screenQueue.empty()) {
            // Hide comes first because it drops this controller's own return-to-menu subscription,
            // so the call below does not come back into it.
            Hide();
            m_levelExit.OnReturnToMenu();
            return nullptr;
        }
        // The item is copied out before pop_front destroys the queue's element. The close handlers
        // compare against this copy later.
        m_currentResultScreenItem = m_screenQueue.front();
        m_screenQueue.pop_front();
        const auto& item = *m_currentResultScreenItem;
        // An item may be marked for a win, a defeat or both. One marked only for a win is skipped
        // after a loss, and one with neither mark is never shown.
        const bool forOutcome = (item.m_onWin && m_args->IsWin) || (item.m_onDefeat && !m_args->IsWin);
        if (!forOutcome) {
            Log::Info("Not show  " + item.ToString());
            m_currentResultScreenItem.reset();
            // A skipped item also lets go of the closing module's operation, so the item after it
            // opens on its own.
            hideModuleOperation.reset();
            continue;
        }
        Log::Info("ShowNextScreen " + item.ToString());

        switch (item.m_resultType) {
            case ResultScreenType::Module: {
                const std::string name = item.m_moduleName.value_or("");
                std::shared_ptr<Boot::AbstractCommand> opening;
                if (hideModuleOperation) {
                    if (hideModuleOperation->AndShowModule(name, nullptr)) opening = hideModuleOperation;
                } else {
                    opening = m_modulesController.TryShowModule(name, nullptr);
                }
                // A module that does not open is passed over, and the loop goes on to the next
                // item instead of stalling the sequence.
                if (!opening) continue;
                m_hideModuleSubscription = m_signalBus.Subscribe<Modules::HideModuleSignal>(
                    [this](const Modules::HideModuleSignal& signal) { OnStartModuleHide(signal); });
                return opening;
            }
            case ResultScreenType::UiPanel: {
                const auto panelId = item.PanelId();
                if (!panelId) continue;
                // Subscribed before the panel is shown, so that even a hide during the call is
                // noticed.
                m_panelHideSubscription = m_uiManager->EventPanelHide().Subscribe(
                    [this](Tolmo::UI::UIPanel& panel) { OnUiPanelHide(panel); });
                m_uiManager->ShowPanel(*panelId, nullptr, m_container);
                return nullptr;
            }
            case ResultScreenType::Result:
                // A win leads to the result panel. After a loss, a RestartsCount of 0 leads to the
                // lose panel and a count of 1 or more to the restart panel.
                if (m_args->IsWin) {
                    ShowResultPanel(hideModuleOperation.get());
                } else if (m_args->RestartsCount <= 0) {
                    ShowLosePanel(hideModuleOperation.get());
                } else {
                    ShowRestartPanel(hideModuleOperation.get());
                }
                return nullptr;
            case ResultScreenType::Undefined:
                continue;
        }
    }
}

void ResultScreenController::OnStartModuleHide(const Modules::HideModuleSignal& signal) {
    // Signals from other modules are ignored, and the subscription stays in place until the
    // current item's module starts to close.
    if (!m_currentResultScreenItem || signal.ModuleName != m_currentResultScreenItem->m_moduleName.value_or("")) return;
    m_hideModuleSubscription.Disconnect();
    // The closing operation is handed on so that the next screen can join it.
    ShowNextScreen(signal.Operation);
}

void ResultScreenController::OnUiPanelHide(Tolmo::UI::UIPanel& panel) {
    if (!m_currentResultScreenItem || m_currentResultScreenItem->PanelId() != panel.PanelId()) return;
    // Disconnected before the next screen, since the next item may be a UI panel that subscribes
    // through this same member.
    m_panelHideSubscription.Disconnect();
    ShowNextScreen(nullptr);
}

void ResultScreenController::ShowResultPanel(Modules::HideModuleOperation* hideModuleOperation) {
    // The sequence goes on when the result panel starts to hide, not when it is gone, so that
    // OnPanelStartHide can still hold the hide back.
    m_startHidePanelSubscription = m_signalBus.Subscribe<Tolmo::UI::StartHidePanelSignal>(
        [this](const Tolmo::UI::StartHidePanelSignal& signal) { OnPanelStartHide(signal); });
    ShowPanel<ResultPanel>(hideModuleOperation, std::make_shared<ResultPanelData>(*m_args));
}

void ResultScreenController::ShowLosePanel(Modules::HideModuleOperation* hideModuleOperation) {
    // With the lose panel switched off in the config, a loss goes straight to the result panel.
    if (!m_gameCoreConfig.ShowLosePanelOnLose()) {
        ShowResultPanel(hideModuleOperation);
        return;
    }
    auto data = std::make_shared<LosePanelData>();
    // Returning from the lose panel does not advance the queue: the result panel belongs to the
    // same item. Null is passed because the module's operation served only the first panel.
    data->EventReturnToMenu = [this] { ShowResultPanel(nullptr); };
    ShowPanel<LosePanel>(hideModuleOperation, data);
}

void ResultScreenController::ShowRestartPanel(Modules::HideModuleOperation* hideModuleOperation) {
    auto data = std::make_shared<RestartPanelData>();
    data->EventReturnToMenu = [this] { ShowResultPanel(nullptr); };
    ShowPanel<RestartPanel>(hideModuleOperation, data);
}

// As part of a closing module's operation when one is passed (the panel comes up before the module goes),
// else on its own.
template <class TPanel>
void ResultScreenController::ShowPanel(Modules::HideModuleOperation* hideModuleOperation,
                                       std::shared_ptr<Tolmo::UI::UIPanelData> data) {
    auto onShown = [this] { OnShowPanel(); };
    // When the operation declines the panel, or none was passed, the line below shows it directly.
    // The data is passed here without a move because that second call may still need it.
    if (hideModuleOperation && hideModuleOperation->AndShowPanel<TPanel>(data, m_container, onShown)) return;
    m_uiManager->ShowPanel<TPanel>(std::move(data), m_container, onShown);
}

// Takes down the loading visual a module operation may have put up.
void ResultScreenController::OnShowPanel() {
    m_hideLoading = m_hideLoadingOperationFactory.Create();
    m_hideLoading->Execute();
}

bool ResultScreenController::IsResultPanel(const Tolmo::UI::UIPanel& panel) const {
    // The panel's id is compared with the key the UI manager gives for the class name, not with
    // the name itself.
    return panel.PanelId() == m_uiManager->GetPanelKey(kResultPanel);
}

void ResultScreenController::OnPanelStartHide(const Tolmo::UI::StartHidePanelSignal& signal) {
    // Hides of other panels, such as the lose panel, leave the subscription waiting.
    if (!signal.Panel || !IsResultPanel(*signal.Panel)) return;
    m_startHidePanelSubscription.Disconnect();
    // Only a module yields a command here. If a panel comes next or the queue is empty, the result
    // panel's hide simply goes on.
    auto opening = ShowNextScreen(nullptr);
    if (!opening || !signal.Command) return;
    // The result panel stays behind the module until the module is up.
    signal.Command->Cancel();
    const std::string panelId = signal.Panel->PanelId();
    // The hide cancelled above is made up for once the opening completes, whatever its flag says.
    // The subscription to the start of a hide is already gone, so this second hide does not
    // advance the sequence again.
    m_openingSubscription = opening->Completed().Subscribe([this, panelId](Boot::ICommand&, bool) {
        if (Tolmo::UI::UIManager* ui = m_uiManager.Get()) ui->HidePanel(panelId);
    });
}

void ResultScreenController::OnRequestLevelRestart() {
    Hide();
}

void ResultScreenController::OnRequestReturnToMenuEvent() {
    Hide();
}

void ResultScreenController::Hide() {
    // Stopped before the panel goes: its hide must not start the next screen of the stopped sequence.
    m_screenQueue.clear();
    m_startHidePanelSubscription.Disconnect();
    // The manager is held by a reference that may have gone empty by now, for instance when the
    // destructor runs, so it is tested before use.
    if (Tolmo::UI::UIManager* ui = m_uiManager.Get(); ui && ui->IsShow(ui->GetPanelKey(kResultPanel))) {
        ui->HidePanel(ui->GetPanelKey(kResultPanel));
    }
    m_panelHideSubscription.Disconnect();
    m_returnToMenuSubscription.Disconnect();
    m_levelRestartSubscription.Disconnect();
    m_startHidePanelSubscription.Disconnect();
    // Show and the destructor read this flag to decide whether there is a sequence to stop.
    m_running = false;
}

}  // namespace Tolmo::ResultScreen
