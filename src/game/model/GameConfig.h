// The game's configuration asset: the money from which a follower regards the player, and the coins a
// completed level earns.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tolmo/remoteconfig/RemoteConfig.h"

namespace Content::VaultrunContent {

class GameConfig : public Tolmo::RemoteConfig::RemoteConfig {
public:
    static constexpr std::string_view kConfigTypeName = "GameConfig";
    static constexpr const char* kAssetKey = "GameConfig";

    double m_followerRegardMoneyMinCount = 500;
    double m_defaultLevelSoftMoneyProfit = 100;

    double FollowerRegardMoneyMinCount() const { return m_followerRegardMoneyMinCount; }
    double DefaultLevelSoftMoneyProfit() const { return m_defaultLevelSoftMoneyProfit; }

    // {"FollowerRegardMoneyMinCount": 500, "DefaultLevelSoftMoneyProfit": 100}, both optional; other keys
    // are errors (std::invalid_argument).
    static std::unique_ptr<GameConfig> FromJson(const nlohmann::json& document);
    static void RegisterConfigTypes();
};

}  // namespace Content::VaultrunContent
