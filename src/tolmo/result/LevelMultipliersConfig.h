// Which coin multiplier the result screen offers per level, and how often past the configured levels.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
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

    static constexpr std::string_view kConfigTypeName = "LevelMultipliersConfig";
    // The catalogue entry the game core binds when the content has one.
    static constexpr const char* kAssetKey = "LevelMultipliersConfig";

    LevelMultipliersConfig();

    // {"LevelMultipliersItems": [{"level": 0, "multipliers": [2, 3]}, ...], "ShowMultiplierEachLevel": 1};
    // std::invalid_argument names what is wrong.
    static std::unique_ptr<LevelMultipliersConfig> FromJson(const nlohmann::json& document);
    // Makes the catalogue's configType "LevelMultipliersConfig" known. Idempotent.
    static void RegisterConfigTypes();
    // What content may not ship: a level index without an item (before the last one), an item without
    // multipliers, a multiplier of 1 or less, a negative level. One line per fault; empty when sound.
    std::vector<std::string> ContentProblems() const;

    // `level`: 0-based level index; `tryIndex`: the stored position in the level's list. 1 means none.
    int GetLevelMultiplier(int level, int tryIndex) const;
};

// JSON form {"level": 3, "multipliers": [2, 3]}.
void to_json(nlohmann::json& j, const LevelMultipliersConfig::LevelMultipliersItem& item);
void from_json(const nlohmann::json& j, LevelMultipliersConfig::LevelMultipliersItem& item);

}  // namespace Tolmo::ResultScreen
