// How rewards are presented: icons per reward record, in groups, and the 3D models loaded by name. A
// manager gathers several resources registered under a path each.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/ObjectTemplate.h"
#include "tolmo/rewards/RewardConfig.h"
#include "tolmo/util/UtilFwd.h"

namespace Tolmo::Rewards {

struct RewardResourcesData {
    // Every entry used to find a reward has one: a rule for the authored data (check-content holds it).
    std::shared_ptr<RewardConfig> m_rewardConfig;
    std::string m_rewardIconSprite;
    std::optional<std::string> m_rewardSmallIconSprite;

    // "[RewardResourcesData rewardConfig={0} rewardIconSprite={1} rewardSmallIconSprite={2}]"
    std::string ToString() const;
};

struct RewardsResourcesGroup {
    std::vector<RewardResourcesData> m_rewardResourcesDatas;
};

using ModelLoad = platform::assets::AsyncOperationHandle<platform::assets::ObjectTemplate>;

// Reward record kinds content may name by "Type", each made from its JSON object (which also holds "Name").
// Process-wide, as a table of class names. A kind registered again keeps its first factory.
class RewardConfigTypes {
public:
    using Factory = std::function<std::shared_ptr<RewardConfig>(const nlohmann::json&)>;
    static void Register(std::string typeName, Factory factory);
    // Throws std::invalid_argument for an unknown kind or a malformed record.
    static std::shared_ptr<RewardConfig> Create(const nlohmann::json& record);
    // CoinsRewardConfig {"Type": "CoinsRewardConfig", "Name": "coins_pack", "Value": 250}. Idempotent.
    static void RegisterFrameworkTypes();
};

class RewardsResources {
public:
    static constexpr std::string_view kConfigTypeName = "RewardsResources";

    std::vector<RewardsResourcesGroup> m_rewardsResourcesGroups;

    RewardsResources();
    ~RewardsResources();

    // {"Groups": [{"Entries": [{"Reward": {...record...}, "Icon": "...", "SmallIcon": "..."}]}]}; an entry
    // without "Reward" is kept without a record (ContentProblems names it). std::invalid_argument otherwise.
    static std::unique_ptr<RewardsResources> FromJson(const nlohmann::json& document);
    // Makes the catalogue's configType "RewardsResources" known (and the framework's record kinds). Idempotent.
    static void RegisterConfigTypes();
    // One line per entry without a reward record (look-ups by reward name could never find it).
    std::vector<std::string> ContentProblems() const;

    const std::vector<RewardsResourcesGroup>& RewardsResourcesGroups() const { return m_rewardsResourcesGroups; }
    void Initialize(Util::AssetsProvider& assetsProvider) { m_assetsProvider = &assetsProvider; }

    // The first record of that name, groups and entries in order.
    std::shared_ptr<RewardConfig> GetRewardConfig(std::string_view rewardName) const;
    std::optional<std::string> GetItemIconSprite(std::string_view itemId) const;
    // The small icon when the entry has one, else its icon.
    std::optional<std::string> GetItemSmallIconSprite(std::string_view itemId) const;
    // "Models/<id>.prefab"
    static std::optional<std::string> GetItemModelPrefabPath(std::string_view itemId);
    // "Gifts/ui_<Coins for ids starting with coin, else the id>.prefab"
    static std::optional<std::string> GetItemModelForUIPrefabPath(std::string_view itemId);
    // Loads by the path above; none for an empty or blank id.
    std::optional<ModelLoad> GetItemModelPrefab(std::string_view itemId);
    std::optional<ModelLoad> GetItemModelForUIPrefab(std::string_view itemId);

private:
    const RewardResourcesData* FindEntry(std::string_view itemId) const;
    Util::AssetsProvider& Provider();

    Util::AssetsProvider* m_assetsProvider = nullptr;
    // Without Initialize: a provider of its own (it only forwards to the world's asset system).
    std::unique_ptr<Util::AssetsProvider> m_ownProvider;
};

class RewardsResourcesManager {
public:
    // Parallel lists: the same index belongs together.
    std::vector<std::string> m_rewardsResourcesPathes;
    std::vector<std::shared_ptr<RewardsResources>> m_rewardsResourcesConfigs;

    RewardsResourcesManager();
    ~RewardsResourcesManager();

    const std::vector<std::string>& RewardsResourcesPathes() const { return m_rewardsResourcesPathes; }
    const std::vector<std::shared_ptr<RewardsResources>>& RewardsResourcesConfigs() const {
        return m_rewardsResourcesConfigs;
    }
    void Initialize(Util::AssetsProvider& assetsProvider) { m_assetsProvider = &assetsProvider; }

    // A path registered already keeps its first resources.
    void AddRewardsResources(const std::string& path, std::shared_ptr<RewardsResources> giftsResources);
    bool RemoveRewardsResources(const std::string& path);

    std::optional<std::string> GetItemIconSprite(std::string_view itemId) const;
    std::optional<std::string> GetItemSmallIconSprite(std::string_view itemId) const;
    // "Models/<id>", without an extension (unlike RewardsResources).
    static std::optional<std::string> GetItemModelPrefabPath(std::string_view itemId);
    static std::optional<std::string> GetItemModelForUIPrefabPath(std::string_view itemId);
    std::optional<ModelLoad> GetItemModelPrefab(std::string_view itemId);
    std::optional<ModelLoad> GetItemModelForUIPrefab(std::string_view itemId);

    std::shared_ptr<RewardConfig> GetGiftConfig(std::string_view itemId) const;
    template <class T>
    std::shared_ptr<T> GetGiftConfig(std::string_view itemId) const {
        return std::dynamic_pointer_cast<T>(GetGiftConfig(itemId));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetGiftConfigs() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& resources : m_rewardsResourcesConfigs) {
            if (!resources) continue;
            for (const auto& group : resources->RewardsResourcesGroups()) {
                for (const auto& entry : group.m_rewardResourcesDatas) {
                    if (auto typed = std::dynamic_pointer_cast<T>(entry.m_rewardConfig)) found.push_back(typed);
                }
            }
        }
        return found;
    }

private:
    Util::AssetsProvider& Provider();

    Util::AssetsProvider* m_assetsProvider = nullptr;
    std::unique_ptr<Util::AssetsProvider> m_ownProvider;
};

}  // namespace Tolmo::Rewards
