/*
 * Ties seven state classes to their kClassName in the behaviour registry, one call per class.
 * Taking the name from the class itself keeps the two in step, so renaming a kClassName also
 * changes the name a graph must use. LevelEndState has no entry because it is abstract and cannot
 * be created.
 */
#include "tolmo/flow/gameplay/GameStates.h"

#include "platform/engine/StateMachineBehaviour.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/LoadingState.h"
#include "tolmo/flow/gameplay/MenuState.h"

namespace Tolmo::GameCore::Gameplay {

void RegisterGameStates() {
    using platform::engine::StateMachineBehaviourRegistry;
    StateMachineBehaviourRegistry::Register<LoadingState>(LoadingState::kClassName);
    StateMachineBehaviourRegistry::Register<MenuState>(MenuState::kClassName);
    StateMachineBehaviourRegistry::Register<LevelStartState>(LevelStartState::kClassName);
    StateMachineBehaviourRegistry::Register<SubLevelStartState>(SubLevelStartState::kClassName);
    StateMachineBehaviourRegistry::Register<SubLevelCompleteState>(SubLevelCompleteState::kClassName);
    StateMachineBehaviourRegistry::Register<LevelCompleteState>(LevelCompleteState::kClassName);
    StateMachineBehaviourRegistry::Register<LevelFailState>(LevelFailState::kClassName);
}

}  // namespace Tolmo::GameCore::Gameplay
