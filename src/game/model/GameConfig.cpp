/*
 * Builds the configuration from JSON and registers FromJson as the reader for its type name.
 * Parsing starts from the class defaults and overwrites just the fields a key names, so
 * {"DefaultLevelSoftMoneyProfit": 250} leaves the other field at 500.
 */
#include "game/model/GameConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/assets/ConfigAsset.h"

namespace Content::VaultrunContent {

std::unique_ptr<GameConfig> GameConfig::FromJson(const nlohmann::json& document) {
    auto config = std::make_unique<GameConfig>();
    // A null document counts as one with no keys and gives the defaults; an array, string or
    // number throws.
    if (document.is_null()) return config;
    if (!document.is_object()) throw std::invalid_argument("GameConfig must be a JSON object");
    for (const auto& [key, value] : document.items()) {
        double* field = key == "FollowerRegardMoneyMinCount"   ? &config->m_followerRegardMoneyMinCount
                        : key == "DefaultLevelSoftMoneyProfit" ? &config->m_defaultLevelSoftMoneyProfit
                                                               : nullptr;
        // Throwing here releases the partly filled config, so a caller gets a complete one or
        // none.
        if (!field) throw std::invalid_argument("GameConfig: unknown key '" + key + "'");
        if (!value.is_number()) throw std::invalid_argument("GameConfig." + key + " must be a number");
        *field = value.get<double>();
    }
    return config;
}

void GameConfig::RegisterConfigTypes() {
    platform::assets::ConfigTypeRegistry::Register<GameConfig, Tolmo::RemoteConfig::RemoteConfig>(
        std::string(kConfigTypeName), [](const nlohmann::json& doc) { return FromJson(doc); });
}

}  // namespace Content::VaultrunContent
