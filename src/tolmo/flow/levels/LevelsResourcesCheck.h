// Finds the sub-level ids of a catalogue that have no loadable level asset in the sub-level table: the
// synchronous part of the level-asset check, shared by the debug console action and `vaultrun check-content`.
#pragma once

#include <string>
#include <vector>

#include "tolmo/flow/levels/LevelsConfig.h"

namespace Tolmo::GameCore::Configs {

struct LevelResourceProblem {
    static constexpr const char* kNoInfo = "levels does not contain this sublevel!";
    static constexpr const char* kInvalidKey = "RuntimeKey Is not Valid";

    std::string SubLevelId;
    std::string Reason;  // kNoInfo or kInvalidKey

    // "<id>[ec:<reason>]", the form of the check's error entries.
    std::string Entry() const { return SubLevelId + "[ec:" + Reason + "]"; }
};

class LevelsResourcesCheck {
public:
    // Every sub-level id of every entry, in catalogue order: no info of that name, or an info whose position
    // has no asset or an asset whose key the asset system's catalogue does not know. Each occurrence counts.
    static std::vector<LevelResourceProblem> Find(const LevelsConfig& levels, const LevelsConfigAddressable& table);
    // The asset references the catalogue's sub-levels resolve to (the valid ones), once each, in first-use order.
    static std::vector<const platform::assets::AssetReference*> UsedLevels(const LevelsConfig& levels,
                                                                           const LevelsConfigAddressable& table);
};

}  // namespace Tolmo::GameCore::Configs
