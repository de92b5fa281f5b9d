/*
 * Registers the sub-level start state under its kClassName, the string the behaviour registry
 * knows it by.
 */
#include "game/states/StatesTypes.h"

#include "game/states/CustomSubLevelStartState.h"
#include "platform/engine/StateMachineBehaviour.h"

namespace Content::VaultrunContent {

void RegisterStatesTypes() {
    platform::engine::StateMachineBehaviourRegistry::Register<CustomSubLevelStartState>(
        CustomSubLevelStartState::kClassName);
}

}  // namespace Content::VaultrunContent
