// The game's record holder by name only, for headers that just pass it around.
#pragma once

namespace Modules::Core::Modules::Scripts::Model::GameData {
class GameDataModel;
}

namespace Content::VaultrunContent {
using GameDataModel = Modules::Core::Modules::Scripts::Model::GameData::GameDataModel;
}
