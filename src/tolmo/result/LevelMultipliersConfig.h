// Which coin multiplier the result screen offers per level, and how often past the configured levels.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "tolmo/remoteconfig/RemoteConfig.h"

namespace Tolmo::ResultScreen {

class LevelMultipliersConfig : public Tolmo::RemoteConfig::RemoteConfig {
public:
    struct LevelMultipliersItem {
        int m_level = 0;  // the 0-based level index
        std::vector<int> m_multipliers;
    };

    std::vector<LevelMultipliersItem> m_levelMultipliersItems;
    int m_showMultiplierEachLevel = 1;

    LevelMultipliersConfig();

    // `level`: 0-based level index; `tryIndex`: the stored position in the level's list. 1 means none.
    int GetLevelMultiplier(int level, int tryIndex) const;
};

// JSON form {"level": 3, "multipliers": [2, 3]}.
void to_json(nlohmann::json& j, const LevelMultipliersConfig::LevelMultipliersItem& item);
void from_json(const nlohmann::json& j, LevelMultipliersConfig::LevelMultipliersItem& item);

}  // namespace Tolmo::ResultScreen
