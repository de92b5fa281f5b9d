/*
 * Maps the two stored progress positions, level and sub-level, to one asset id through the level
 * catalogue.
 */
#include "tolmo/flow/main/UserExtension.h"

#include "platform/engine/Log.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"

namespace Tolmo::GameCore::Main {

std::string UserExtension::GetTargetLevelId(const ::Modules::Core::Modules::Scripts::Model::User::User& user,
                                            Configs::GameCoreConfig& gameConfig) {
    const int levelIndex = user.Data()->CurrentLevelIndex.Value();
    const int subLevelIndex = user.Data()->CurrentSubLevel.Value();
    // The stored index is already zero-based and goes in unchanged, unlike the level number, from
    // which GetSublevelId subtracts 1.
    const auto& entry = gameConfig.LevelsConfig().GetLevelConfig(levelIndex);
    const int count = static_cast<int>(entry.SubLevels.size());
    // With 3 sub-levels, positions 0 to 2 are answered here; 3, or a negative one, is logged and
    // falls back to the first id.
    if (subLevelIndex >= 0 && subLevelIndex < count) return entry.SubLevels[static_cast<size_t>(subLevelIndex)];
    platform::engine::Log::Error("Can't start levelIndex(" + std::to_string(levelIndex) + ") with subLevelIndex(" +
                                 std::to_string(subLevelIndex) + "), because total sublevels " + std::to_string(count));
    // The catalogue reports an entry without sub-levels itself; there is then no id to play.
    return entry.SubLevels.empty() ? std::string() : entry.SubLevels.front();
}

}  // namespace Tolmo::GameCore::Main
