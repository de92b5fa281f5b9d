/*
 * Drives the menu panel from the state's entry and exit: entry shows it, exit hides it, and
 * completion fires the OnNext trigger. With ShowMenu off, entry completes the state at once, so
 * neither the panel nor the level behind it is requested, and exit has no panel to hide.
 */
#include "tolmo/flow/gameplay/MenuState.h"

#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/BaseGameStateBind.h"
#include "tolmo/flow/gameplay/GameState.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/ui/UIManager.h"

namespace Tolmo::GameCore::Gameplay {

using UI::Panels::MenuPanel;
using UI::Panels::MenuPanelData;

void MenuState::OnInject(platform::di::DiContainer& container) {
    m_uiManager = &container.Resolve<Tolmo::UI::UIManager>();
}

void MenuState::OnEnter() {
    if (!GameConfig().ShowMenu) {
        OnStateComplete();
        return;
    }
    auto data = std::make_shared<MenuPanelData>();
    // The previous state, as the proxy's PreviewState would name it had the engine left it before entering
    // this one (it enters first).
    data->LevelCompleted = dynamic_cast<LevelCompleteState*>(CameFrom()) != nullptr;
    m_uiManager->ShowPanel<MenuPanel>(data);
    if (GameConfig().ShowLevelOnMenu) {
        // With reshow false, a target level already on screen stays as it is and is not shown
        // again.
        LevelLoader().Show(TargetLevelId(), {}, false);
    }
}

void MenuState::OnStateComplete() {
    SetTrigger(Gameplay::GameState::OnNext);
}

void MenuState::OnExit() {
    if (GameConfig().ShowMenu) m_uiManager->HidePanel<MenuPanel>();
}

void MenuState::BindInContainer(platform::di::DiContainer& container) {
    BindAs<MenuState>(container);
}

}  // namespace Tolmo::GameCore::Gameplay
