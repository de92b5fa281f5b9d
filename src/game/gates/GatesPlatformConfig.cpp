/*
 * Reads gates configurations from JSON and writes a single configuration back out. The list reader
 * passes its items to the single reader, so both are equally strict: null gives defaults, while a
 * wrong type or an unknown key throws std::invalid_argument. RegisterConfigTypes puts the list
 * reader into the config registry under its type name.
 */
#include "game/gates/GatesPlatformConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/assets/ConfigAsset.h"

namespace Content::VaultrunContent {

using nlohmann::json;

GatesPlatformConfig GatesPlatformConfig::FromJson(const json& document) {
    GatesPlatformConfig config;
    // A null document, or a null item in a list, means all defaults: price 100, fine 100 and no
    // references.
    if (document.is_null()) return config;
    if (!document.is_object()) throw std::invalid_argument("GatesPlatformConfig must be a JSON object");
    for (const auto& [key, value] : document.items()) {
        if (key == "PriceConditionPassing" || key == "AmountFine") {
            // Nothing is rounded or converted: 2.5, 100.0 and "100" are all refused.
            if (!value.is_number_integer())
                throw std::invalid_argument("GatesPlatformConfig." + key + " must be an integer");
            (key == "AmountFine" ? config.m_amountFine : config.m_priceConditionPassing) = value.get<int32_t>();
        } else if (key == "RefPassageItems") {
            if (!value.is_array()) throw std::invalid_argument("GatesPlatformConfig.RefPassageItems must be an array");
            for (const auto& item : value)
                config.m_refPassageItems.push_back(item.get<platform::assets::AssetReference>());
        } else {
            throw std::invalid_argument("GatesPlatformConfig: unknown key '" + key + "'");
        }
    }
    return config;
}

json GatesPlatformConfig::ToJson() const {
    json refs = json::array();
    for (const auto& ref : m_refPassageItems) refs.push_back(ref);
    // nlohmann turns a braced list of pairs that start with a string into an object, so this gives
    // the three keys FromJson accepts.
    return {
        {"PriceConditionPassing", m_priceConditionPassing}, {"AmountFine", m_amountFine}, {"RefPassageItems", refs}};
}

std::unique_ptr<GatesPlatformConfigs> GatesPlatformConfigs::FromJson(const json& document) {
    auto configs = std::make_unique<GatesPlatformConfigs>();
    if (document.is_null()) return configs;
    if (!document.is_object()) throw std::invalid_argument("GatesPlatformConfigs must be a JSON object");
    for (const auto& [key, value] : document.items()) {
        if (key != "Configs") throw std::invalid_argument("GatesPlatformConfigs: unknown key '" + key + "'");
        if (!value.is_array()) throw std::invalid_argument("GatesPlatformConfigs.Configs must be an array");
        // An item that throws discards the items read before it too, because the list is still
        // owned here.
        for (const auto& item : value) configs->m_configs.push_back(GatesPlatformConfig::FromJson(item));
    }
    return configs;
}

void GatesPlatformConfigs::RegisterConfigTypes() {
    platform::assets::ConfigTypeRegistry::Register<GatesPlatformConfigs>(std::string(kConfigTypeName),
                                                                         [](const json& doc) { return FromJson(doc); });
}

}  // namespace Content::VaultrunContent
