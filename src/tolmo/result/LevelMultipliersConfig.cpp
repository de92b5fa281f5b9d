/*
 * Chooses the coin multiplier for a level, and loads and checks the table it comes from. FromJson
 * builds the table from content strictly and throws on a malformed shape, while ContentProblems
 * reports values that are well formed but unusable. The constructor binds the same two members to
 * remote keys, so a remote value can replace the loaded list or interval. GetLevelMultiplier then
 * reads whatever the members hold at that moment.
 */
#include "tolmo/result/LevelMultipliersConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/assets/ConfigAsset.h"
#include "platform/engine/Random.h"

namespace Tolmo::ResultScreen {

// The remote keys differ from the content keys that FromJson reads. Both routes fill the same
// members.
LevelMultipliersConfig::LevelMultipliersConfig() {
    DeclareRemoteJsonField<LevelMultipliersConfig>("levels_multipliers_config_list",
                                                   &LevelMultipliersConfig::m_levelMultipliersItems);
    DeclareRemoteIntField<LevelMultipliersConfig>("show_multiplier_each_level",
                                                  &LevelMultipliersConfig::m_showMultiplierEachLevel);
}

// A listed level uses its own item. A level past the highest listed one may borrow a random item,
// so repeated calls for it can return different multipliers.
int LevelMultipliersConfig::GetLevelMultiplier(int level, int tryIndex) const {
    if (m_levelMultipliersItems.empty()) return 1;
    const LevelMultipliersItem* item = nullptr;
    int maxLevel = m_levelMultipliersItems.front().m_level;
    for (const auto& candidate : m_levelMultipliersItems) {
        // The first of duplicate items wins. The loop still runs to the end because maxLevel needs
        // each item.
        if (!item && candidate.m_level == level) item = &candidate;
        maxLevel = std::max(maxLevel, candidate.m_level);
    }
    if (!item) {
        // With a highest level of 4 and an interval of 3, level 6 gives d = 3 and gets an offer, 7
        // and 8 get none, and 9 does again. An unlisted level below the highest gives d <= 0 and
        // gets 1. The zero test must come before the remainder, which would divide by zero.
        const int d = level + 1 - maxLevel;
        if (d <= 0 || m_showMultiplierEachLevel == 0 || d % m_showMultiplierEachLevel != 0) return 1;
        const int pick = platform::engine::Random::Range(0, static_cast<int>(m_levelMultipliersItems.size()));
        item = &m_levelMultipliersItems[static_cast<size_t>(pick)];
    }
    if (item->m_multipliers.empty()) return 1;
    if (tryIndex >= 0 && tryIndex < static_cast<int>(item->m_multipliers.size())) {
        return item->m_multipliers[static_cast<size_t>(tryIndex)];
    }
    // A tryIndex outside the list, negative included, takes the last entry: for {2, 3}, index 1
    // and index 5 both give 3.
    return item->m_multipliers.back();
}

std::unique_ptr<LevelMultipliersConfig> LevelMultipliersConfig::FromJson(const nlohmann::json& document) {
    auto config = std::make_unique<LevelMultipliersConfig>();
    // A null document is accepted and gives the defaults: an empty list, for which
    // GetLevelMultiplier returns 1.
    if (document.is_null()) return config;
    if (!document.is_object()) throw std::invalid_argument("LevelMultipliersConfig must be a JSON object");
    for (const auto& [key, value] : document.items()) {
        if (key == "LevelMultipliersItems") {
            if (!value.is_array())
                throw std::invalid_argument("LevelMultipliersConfig.LevelMultipliersItems must be an array");
            for (const auto& item : value) {
                // The order of the tests matters: operator[] on a const object requires the key to
                // exist, so contains comes first. An absent "multipliers" passes and becomes an
                // empty list, which ContentProblems reports.
                if (!item.is_object() || !item.contains("level") || !item["level"].is_number_integer() ||
                    (item.contains("multipliers") && !item["multipliers"].is_array())) {
                    throw std::invalid_argument(
                        "LevelMultipliersConfig: an item needs an integer \"level\" and an array \"multipliers\"");
                }
                for (const auto& m : item.value("multipliers", nlohmann::json::array())) {
                    if (!m.is_number_integer()) {
                        throw std::invalid_argument("LevelMultipliersConfig: multipliers are whole numbers");
                    }
                }
                config->m_levelMultipliersItems.push_back(item.get<LevelMultipliersItem>());
            }
        } else if (key == "ShowMultiplierEachLevel") {
            if (!value.is_number_integer()) {
                throw std::invalid_argument("LevelMultipliersConfig.ShowMultiplierEachLevel must be an integer");
            }
            config->m_showMultiplierEachLevel = value.get<int>();
        } else {
            throw std::invalid_argument("LevelMultipliersConfig: unknown key '" + key + "'");
        }
    }
    return config;
}

void LevelMultipliersConfig::RegisterConfigTypes() {
    platform::assets::ConfigTypeRegistry::Register<LevelMultipliersConfig, Tolmo::RemoteConfig::RemoteConfig>(
        std::string(kConfigTypeName), [](const nlohmann::json& doc) { return FromJson(doc); });
}

std::vector<std::string> LevelMultipliersConfig::ContentProblems() const {
    std::vector<std::string> problems;
    // Ordered, so rbegin gives the highest level for the gap check, and a failed insert reveals a
    // duplicate.
    std::set<int> levels;
    for (const auto& item : m_levelMultipliersItems) {
        const std::string name = "level " + std::to_string(item.m_level);
        if (item.m_level < 0) problems.push_back(name + " is below 0");
        if (!levels.insert(item.m_level).second) problems.push_back(name + " has two items");
        if (item.m_multipliers.empty()) problems.push_back(name + " offers no multiplier");
        for (int m : item.m_multipliers) {
            if (m <= 1) problems.push_back(name + " offers x" + std::to_string(m) + ", which multiplies nothing");
        }
    }
    if (!levels.empty()) {
        // Items for levels 0 and 3 report 1 and 2 as missing. Negative levels alone never start
        // the loop.
        for (int level = 0; level < *levels.rbegin(); ++level) {
            if (!levels.count(level)) problems.push_back("level " + std::to_string(level) + " has no item");
        }
    }
    if (m_showMultiplierEachLevel < 0) problems.push_back("ShowMultiplierEachLevel is below 0");
    return problems;
}

// The field's JSON can be stored as its last good text and parsed again, so the keys here must
// match those in from_json.
void to_json(nlohmann::json& j, const LevelMultipliersConfig::LevelMultipliersItem& item) {
    j = nlohmann::json{{"level", item.m_level}, {"multipliers", item.m_multipliers}};
}

// Remote lists come through here without FromJson's checks: an item with no "level" becomes level
// 0. A value of the wrong type throws, which RemoteJSONField::TryParse turns into a failed parse.
void from_json(const nlohmann::json& j, LevelMultipliersConfig::LevelMultipliersItem& item) {
    item.m_level = j.value("level", 0);
    item.m_multipliers = j.value("multipliers", std::vector<int>{});
}

}  // namespace Tolmo::ResultScreen
