// The menu: shows the menu panel (or moves on at once when the menu is switched off) and waits for the
// start button; optionally puts the next level behind it.
#pragma once

#include "tolmo/flow/gameplay/BaseGameState.h"
#include "tolmo/ui/UIFwd.h"

namespace Tolmo::GameCore::Gameplay {

class MenuState : public BaseGameState {
public:
    static constexpr const char* kClassName = "MenuState";

    void BindInContainer(platform::di::DiContainer& container) override;

protected:
    void OnInject(platform::di::DiContainer& container) override;
    void OnEnter() override;
    void OnExit() override;
    void OnStateComplete() override;

    Tolmo::UI::UIManager& UiManager() const { return *m_uiManager; }

private:
    Tolmo::UI::UIManager* m_uiManager = nullptr;
};

}  // namespace Tolmo::GameCore::Gameplay
