// Registers the framework's game states under the class names the flow graph files use.
#pragma once

namespace Tolmo::GameCore::Gameplay {

// "LoadingState", "MenuState", "LevelStartState", "SubLevelStartState", "SubLevelCompleteState",
// "LevelCompleteState", "LevelFailState". Idempotent; a game replacing a state registers its own class
// under another name and uses that name in its graph.
void RegisterGameStates();

}  // namespace Tolmo::GameCore::Gameplay
