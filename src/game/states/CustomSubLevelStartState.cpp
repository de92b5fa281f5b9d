/*
 * Entering subscribes to the level's fail event and then asks the level loader to show the target
 * level. A win moves the user's current sub-level on by one and lowers the SubLevels parameter,
 * and both a win and a loss end by setting a trigger.
 */
#include "game/states/CustomSubLevelStartState.h"

#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/BaseGameStateBind.h"
#include "tolmo/flow/gameplay/GameState.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/UserExtension.h"

namespace Content::VaultrunContent {

using FlowNames = Tolmo::GameCore::Gameplay::GameState;

void CustomSubLevelStartState::OnEnter() {
    // Subscribed before the load, so a fail raised during it is not missed.
    m_levelFail = LevelResult().OnLevelFailEvent().Subscribe([this] { OnLevelFail(); });
    LoadLevel();
}

void CustomSubLevelStartState::LoadLevel() {
    LevelLoader().Show(
        TargetLevelId(), [this](Tolmo::GameCore::Level::LevelInfo* levelInfo) { OnLevelShowed(levelInfo); }, false);
}

void CustomSubLevelStartState::OnLevelShowed(Tolmo::GameCore::Level::LevelInfo* /*levelInfo*/) {}

void CustomSubLevelStartState::OnLevelComplete() {
    BaseGameState::OnLevelComplete();
    auto& subLevel = User().Data()->CurrentSubLevel;
    subLevel.SetValue(subLevel.Value() + 1);
    // Counted down before the trigger is set, so 3 is already 2 when a transition reacts.
    SetInteger(FlowNames::Parameters::SubLevels, GetInteger(FlowNames::Parameters::SubLevels) - 1);
    SetTrigger(FlowNames::OnLevelComplete);
}

void CustomSubLevelStartState::OnLevelFail() {
    SetTrigger(FlowNames::OnLevelFail);
}

void CustomSubLevelStartState::OnExit() {
    m_levelFail.Disconnect();
}

}  // namespace Content::VaultrunContent
