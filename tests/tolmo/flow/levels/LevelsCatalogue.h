// Catalogues for the level tests: entry i is "L<i>" with the one sub-level "s<i>".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tolmo/flow/levels/LevelsConfig.h"

namespace levels_test {

using Tolmo::GameCore::Configs::LevelsConfig;
using Entry = LevelsConfig::LevelConfig;

// `repeatable`: the positions marked repeatable; all of them when omitted.
inline std::vector<Entry> Catalogue(int count, std::set<int> repeatable = {}) {
    std::vector<Entry> levels;
    for (int i = 0; i < count; ++i) {
        levels.push_back(
            {"L" + std::to_string(i), repeatable.empty() || repeatable.count(i) > 0, {"s" + std::to_string(i)}});
    }
    return levels;
}

}  // namespace levels_test
