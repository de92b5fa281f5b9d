/*
 * Turns a reward record into a user item and gives it to the user. Inject has to run before Apply,
 * because it supplies the user pointer; Apply then asks the record for a new item, adds it and
 * saves, in that order so that the save includes the item.
 */
#include "tolmo/rewards/RewardConfig.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "tolmo/data/user/Item.h"
#include "tolmo/data/user/User.h"

namespace Tolmo::Rewards {

using Modules::Core::Modules::Scripts::Model::Item::IItem;

Analytics::ParameterTablePtr RewardConfig::GetAnalyticsParams() const {
    auto table = std::make_shared<Analytics::ParameterTable>();
    table->Set("gift_id", Id());
    return table;
}

nlohmann::json RewardConfig::ToJson() const {
    return nlohmann::json::object();
}

std::string RewardConfig::ToString() const {
    // A CoinsRewardConfig holding 250 gives [CoinsRewardConfig: {"m_value":250.0}]; a kind that
    // keeps the base ToJson shows {} after its name.
    return "[" + std::string(TypeName()) + ": " + ToJson().dump() + "]";
}

std::shared_ptr<IItem> CoinsRewardConfig::GetRewardItem() const {
    auto coins = std::make_shared<Modules::Core::Modules::Scripts::Model::Item::Currency::CoinsCurrency>();
    coins->SetValue(m_value);
    return coins;
}

nlohmann::json CoinsRewardConfig::ToJson() const {
    return {{"m_value", m_value}};
}

void GetReward::Inject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<Modules::Core::Modules::Scripts::Model::User::User>();
    m_analytics = &container.Resolve<Analytics::IAnalytics>();
}

void GetReward::Apply(const RewardConfig& config) {
    ENGINE_CHECK(m_user, "GetReward was applied before it was injected");
    m_user->AddItem(config.GetRewardItem(), true, true);
    m_user->Save();
}

void GetReward::Apply(const RewardConfig& config, const std::string& /*placement*/) {
    Apply(config);
}

}  // namespace Tolmo::Rewards
