// A gates' price, the fine for a throw that misses, and the card templates.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "platform/assets/AssetReference.h"

namespace Content::VaultrunContent {

class GatesPlatformConfig {
public:
    static constexpr std::string_view kConfigTypeName = "GatesPlatformConfig";

    std::vector<platform::assets::AssetReference> m_refPassageItems;
    int32_t m_priceConditionPassing = 100;
    int32_t m_amountFine = 100;

    std::vector<platform::assets::AssetReference>& RefPassageItems() { return m_refPassageItems; }
    int32_t PriceConditionPassing() const { return m_priceConditionPassing; }
    int32_t AmountFine() const { return m_amountFine; }
    // The price rule: money (held, or thrown into the cards so far) at the price or above passes the gates.
    bool CanPass(int32_t money) const { return money >= m_priceConditionPassing; }

    // {"PriceConditionPassing": 100, "AmountFine": 100, "RefPassageItems": ["<key>", ...]}, all optional;
    // other keys are errors (std::invalid_argument).
    static GatesPlatformConfig FromJson(const nlohmann::json& document);
    nlohmann::json ToJson() const;
};

// A list of gates configurations handed to the gates of a level in turn.
class GatesPlatformConfigs {
public:
    static constexpr std::string_view kConfigTypeName = "GatesPlatformConfigs";
    std::vector<GatesPlatformConfig> m_configs;

    // {"Configs": [<GatesPlatformConfig>, ...]}
    static std::unique_ptr<GatesPlatformConfigs> FromJson(const nlohmann::json& document);
    static void RegisterConfigTypes();
};

}  // namespace Content::VaultrunContent
