#include "tolmo/flow/ui/MenuPanel.h"

#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/modules/ModulesController.h"

namespace Tolmo::GameCore::UI::Panels {

void MenuPanel::OnInject(platform::di::DiContainer& container) {
    m_stateComplete = &container.Resolve<Gameplay::IStateComplete>();
    m_modulesController = &container.Resolve<Modules::ModulesController>();
    m_gameCoreConfig = &container.Resolve<Configs::GameCoreConfig>();
}

void MenuPanel::ShowPanel(bool showInstance) {
    UiPanel::ShowPanel(showInstance);
    if (Data() && Data()->LevelCompleted && m_gameCoreConfig->ShowRateUs) {
        m_modulesController->TryShowModule(kRateUsModule);
    }
}

void MenuPanel::OnStartGame() {
    m_stateComplete->OnStateComplete();
}

}  // namespace Tolmo::GameCore::UI::Panels
