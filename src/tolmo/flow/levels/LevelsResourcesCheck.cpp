/*
 * Walks the sub-level ids of a catalogue and resolves each against the sub-level table, Find
 * collecting the failures and UsedLevels the successes. Both go through Resolve, so an id is
 * either a problem or a used asset by the same test.
 */
#include "tolmo/flow/levels/LevelsResourcesCheck.h"

#include <algorithm>

namespace Tolmo::GameCore::Configs {

namespace {

// The asset of a sub-level id with a valid key, or null (and why, in `reason`).
const platform::assets::AssetReference* Resolve(const LevelsConfigAddressable& table, const std::string& id,
                                                const char*& reason) {
    const int index = table.IndexOf(id);
    if (index < 0) {
        reason = LevelResourceProblem::kNoInfo;
        return nullptr;
    }
    // The bound comes first because the second operand indexes Levels. An info with no asset
    // beside it gets the same reason as an asset with an invalid key.
    if (static_cast<size_t>(index) >= table.Levels.size() ||
        !table.Levels[static_cast<size_t>(index)].RuntimeKeyIsValid()) {
        reason = LevelResourceProblem::kInvalidKey;
        return nullptr;
    }
    return &table.Levels[static_cast<size_t>(index)];
}

}  // namespace

std::vector<LevelResourceProblem> LevelsResourcesCheck::Find(const LevelsConfig& levels,
                                                             const LevelsConfigAddressable& table) {
    std::vector<LevelResourceProblem> problems;
    for (const LevelsConfig::LevelConfig& entry : levels.Levels) {
        for (const std::string& id : entry.SubLevels) {
            const char* reason = nullptr;
            // Resolve sets the reason whenever it answers null, so the string built from it here
            // never starts from a null pointer.
            if (!Resolve(table, id, reason)) problems.push_back({id, reason});
        }
    }
    return problems;
}

std::vector<const platform::assets::AssetReference*> LevelsResourcesCheck::UsedLevels(
    const LevelsConfig& levels, const LevelsConfigAddressable& table) {
    std::vector<const platform::assets::AssetReference*> used;
    for (const LevelsConfig::LevelConfig& entry : levels.Levels) {
        for (const std::string& id : entry.SubLevels) {
            const char* reason = nullptr;
            const platform::assets::AssetReference* reference = Resolve(table, id, reason);
            // Duplicates are found by address, so two table positions holding equal asset keys
            // count as two. The pointers refer into table.Levels and must not outlive it.
            if (reference && std::find(used.begin(), used.end(), reference) == used.end()) used.push_back(reference);
        }
    }
    return used;
}

}  // namespace Tolmo::GameCore::Configs
