// Turns the player's progress into the asset id of the sub-level to play next.
#pragma once

#include <string>

#include "tolmo/data/DataFwd.h"
#include "tolmo/flow/FlowFwd.h"

namespace Tolmo::GameCore::Main {

struct UserExtension {
    // SubLevels[CurrentSubLevel] of the catalogue entry at CurrentLevelIndex; a sub-level past the end is
    // logged and answered with the level's first sub-level.
    static std::string GetTargetLevelId(const ::Modules::Core::Modules::Scripts::Model::User::User& user,
                                        Configs::GameCoreConfig& gameConfig);
};

}  // namespace Tolmo::GameCore::Main
