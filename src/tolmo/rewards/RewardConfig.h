// What the player can receive (coins, a skin, a decoration): a reward record, named by its asset, that
// turns itself into a user item; and the component that adds such an item to the user and saves.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/assets/IInjectable.h"
#include "platform/engine/Component.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/DataFwd.h"

namespace Tolmo::Rewards {

class RewardConfig {
public:
    virtual ~RewardConfig() = default;

    // The asset's name: two records of one name are one reward.
    const std::string& Id() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // A new user item standing for this reward.
    virtual std::shared_ptr<::Modules::Core::Modules::Scripts::Model::Item::IItem> GetRewardItem() const = 0;
    // A new table holding "gift_id" = Id.
    virtual Analytics::ParameterTablePtr GetAnalyticsParams() const;
    // "[<type name>: <the record as JSON>]"
    std::string ToString() const;

    virtual std::string_view TypeName() const = 0;
    // The record's own fields.
    virtual nlohmann::json ToJson() const;

private:
    std::string m_name;
};

class CoinsRewardConfig final : public RewardConfig {
public:
    static constexpr std::string_view kTypeName = "CoinsRewardConfig";

    double m_value = 0;

    // A coins item ("Coins") holding m_value.
    std::shared_ptr<::Modules::Core::Modules::Scripts::Model::Item::IItem> GetRewardItem() const override;
    std::string_view TypeName() const override { return kTypeName; }
    nlohmann::json ToJson() const override;
};

// Adds a reward's item to the user (equipping it, unequipping its kind) and saves.
class GetReward : public platform::engine::Component, public platform::assets::IInjectable {
public:
    void Inject(platform::di::DiContainer& container) override;

    virtual void Apply(const RewardConfig& config);
    // The placement is not used by the reward itself (no analytics event is sent for rewards).
    virtual void Apply(const RewardConfig& config, const std::string& placement);

private:
    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    Analytics::IAnalytics* m_analytics = nullptr;
};

}  // namespace Tolmo::Rewards
