// The ground floor's classes by name, for headers that only pass them around.
#pragma once

namespace Modules::Core::Modules::Scripts::Model::GameData {
class GameDataModel;
}

namespace Content::VaultrunContent {
using GameDataModel = Modules::Core::Modules::Scripts::Model::GameData::GameDataModel;
class GameConfig;
class IPhase;
class IPlayedLevel;
}  // namespace Content::VaultrunContent
