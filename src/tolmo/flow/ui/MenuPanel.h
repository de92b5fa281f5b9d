// The menu's panel: its start button moves the flow on; shown after a won level it may ask for the
// rate-us module.
#pragma once

#include <string_view>

#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::Modules {
class ModulesController;
}
namespace Tolmo::GameCore::Configs {
class GameCoreConfig;
}
namespace Tolmo::GameCore::Gameplay {
class IStateComplete;
}

namespace Tolmo::GameCore::UI::Panels {

class MenuPanelData : public Tolmo::UI::UIPanelData {
public:
    bool LevelCompleted = false;
};

class MenuPanel : public Tolmo::UI::UiPanel<MenuPanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.GameCore.UI.Panels.MenuPanel";
    static constexpr const char* kRateUsModule = "RateUsModule";

    void ShowPanel(bool showInstance) override;
    // Bound to the start button.
    void OnStartGame();

protected:
    void OnInject(platform::di::DiContainer& container) override;

private:
    Gameplay::IStateComplete* m_stateComplete = nullptr;
    Modules::ModulesController* m_modulesController = nullptr;
    Configs::GameCoreConfig* m_gameCoreConfig = nullptr;
};

}  // namespace Tolmo::GameCore::UI::Panels
