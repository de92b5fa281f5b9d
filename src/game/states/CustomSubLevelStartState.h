// The game's sub-level start state: the framework's sub-level start (show the target sub-level, fire
// "OnLevelFail" on a loss, count the sub-level on a win), as a type of its own that the level, the
// followers and the game's interface react to when it is entered.
#pragma once

#include "platform/engine/Event.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/gameplay/BaseGameState.h"

namespace Content::VaultrunContent {

class CustomSubLevelStartState : public Tolmo::GameCore::Gameplay::BaseGameState {
public:
    static constexpr const char* kClassName = "CustomSubLevelStartState";

    void BindInContainer(platform::di::DiContainer& container) override { BindAs<CustomSubLevelStartState>(container); }

protected:
    void OnEnter() override;
    void OnExit() override;
    void OnLevelComplete() override;
    virtual void LoadLevel();
    virtual void OnLevelShowed(Tolmo::GameCore::Level::LevelInfo* levelInfo);
    virtual void OnLevelFail();

private:
    platform::engine::Connection m_levelFail;
};

}  // namespace Content::VaultrunContent
