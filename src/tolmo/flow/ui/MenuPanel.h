// The menu's panel: its start button moves the flow on; shown after a won level it may ask for the
// rate-us module.
#pragma once

#include <string_view>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/modules/ModulesFwd.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::GameCore::UI::Panels {

class MenuPanelData : public Tolmo::UI::UIPanelData {
public:
    bool LevelCompleted = false;
};

class MenuPanel : public Tolmo::UI::UiPanel<MenuPanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.GameCore.UI.Panels.MenuPanel";
    static constexpr std::string_view kTypeName = "MenuPanel";
    static constexpr const char* kRateUsModule = "RateUsModule";

    // Editor-set: the start button, bound to OnStartGame.
    platform::engine::Ref<platform::engine::Button> m_startButton;

    void Awake() override;
    void ShowPanel(bool showInstance) override;
    void OnStartGame();

protected:
    void OnInject(platform::di::DiContainer& container) override;

private:
    Gameplay::IStateComplete* m_stateComplete = nullptr;
    Modules::ModulesController* m_modulesController = nullptr;
    Configs::GameCoreConfig* m_gameCoreConfig = nullptr;
    platform::engine::Connection m_startClick;
};

// Registers the menu's template (a MenuPanel at its root) under the menu's asset key. The game may put its
// own menu class on the same key's root later.
void RegisterMenuPanelTemplate();

}  // namespace Tolmo::GameCore::UI::Panels
