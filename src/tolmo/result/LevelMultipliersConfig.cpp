/*
 * Chooses a result multiplier for a level from a list that remote values can replace. A listed
 * level uses its own item; a level past the highest listed one gets a randomly picked item at a
 * fixed interval, and other levels get 1.
 */
#include "tolmo/result/LevelMultipliersConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/Random.h"

namespace Tolmo::ResultScreen {

LevelMultipliersConfig::LevelMultipliersConfig() {
    DeclareRemoteJsonField<LevelMultipliersConfig>("levels_multipliers_config_list",
                                                   &LevelMultipliersConfig::m_levelMultipliersItems);
    DeclareRemoteIntField<LevelMultipliersConfig>("show_multiplier_each_level",
                                                  &LevelMultipliersConfig::m_showMultiplierEachLevel);
}

int LevelMultipliersConfig::GetLevelMultiplier(int level, int tryIndex) const {
    if (m_levelMultipliersItems.empty()) return 1;
    const LevelMultipliersItem* item = nullptr;
    int maxLevel = m_levelMultipliersItems.front().m_level;
    for (const auto& candidate : m_levelMultipliersItems) {
        // The first match wins if a level is listed twice. The loop still runs on, because
        // maxLevel needs the whole list.
        if (!item && candidate.m_level == level) item = &candidate;
        maxLevel = std::max(maxLevel, candidate.m_level);
    }
    if (!item) {
        // With a highest level of 4 and an interval of 3, level 5 gives d = 2 and returns 1, while
        // level 6 gives d = 3 and draws an item. Gaps below the highest level give d <= 0. The
        // zero test also prevents a modulo by zero.
        const int d = level + 1 - maxLevel;
        if (d <= 0 || m_showMultiplierEachLevel == 0 || d % m_showMultiplierEachLevel != 0) return 1;
        // Drawn anew on each call, so repeated calls for one level can differ.
        const int pick = platform::engine::Random::Range(0, static_cast<int>(m_levelMultipliersItems.size()));
        item = &m_levelMultipliersItems[static_cast<size_t>(pick)];
    }
    if (item->m_multipliers.empty()) return 1;
    if (tryIndex >= 0 && tryIndex < static_cast<int>(item->m_multipliers.size())) {
        return item->m_multipliers[static_cast<size_t>(tryIndex)];
    }
    // An index outside the list, negative ones included, falls back to the last multiplier.
    return item->m_multipliers.back();
}

void to_json(nlohmann::json& j, const LevelMultipliersConfig::LevelMultipliersItem& item) {
    j = nlohmann::json{{"level", item.m_level}, {"multipliers", item.m_multipliers}};
}

void from_json(const nlohmann::json& j, LevelMultipliersConfig::LevelMultipliersItem& item) {
    // Missing keys take these defaults, so a partial item still loads.
    item.m_level = j.value("level", 0);
    item.m_multipliers = j.value("multipliers", std::vector<int>{});
}

}  // namespace Tolmo::ResultScreen
