// Declarations of the game flow's classes (configs, debug, gameplay states, level, main), for headers that only name
// them by pointer or reference.
#pragma once

namespace Tolmo::GameCore::Configs {
class GameCoreConfig;
}  // namespace Tolmo::GameCore::Configs
namespace Tolmo::GameCore::Debug {
class DebugGame;
}  // namespace Tolmo::GameCore::Debug
namespace Tolmo::GameCore::Gameplay {
class BaseGameState;
class ILevelExit;
class ILevelResult;
class ILoadingState;
class IStateComplete;
class StateManagerProxy;
}  // namespace Tolmo::GameCore::Gameplay
namespace Tolmo::GameCore::Level {
class LevelInfo;
class LevelLoader;
}  // namespace Tolmo::GameCore::Level
namespace Tolmo::GameCore::Main {
class DataModel;
class GameCoreModule;
class IGameCore;
class SessionArgs;
struct SessionArgsSignal;
}  // namespace Tolmo::GameCore::Main
namespace Tolmo::ResultScreen {
class IResultScreenController;
}  // namespace Tolmo::ResultScreen
