/*
 * Reads reward presentation data from JSON and answers look-ups on it by reward name. FromJson
 * walks groups and entries and hands each record to RewardConfigTypes::Create, which picks the
 * factory registered under the record's type, so the kinds must be registered before a document is
 * read. Look-ups walk the groups in order and stop at the first match; the manager asks its
 * resources in the order they were added. Model paths are built from the id alone, without
 * consulting the entries, and are loaded through a provider set by Initialize or made on first
 * use.
 */
#include "tolmo/rewards/RewardsResources.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/ConfigAsset.h"
#include "tolmo/util/AssetsProvider.h"

namespace Tolmo::Rewards {

namespace {

// An empty id counts as blank too, since all_of is true for an empty range. The range from \t to
// \r takes in tab, line feed, vertical tab, form feed and carriage return.
bool IsBlank(std::string_view id) {
    return std::all_of(id.begin(), id.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// "Coins" for an id that starts with "coin" (ordinal, case-sensitive), else the id.
std::string UiModelName(std::string_view itemId) {
    // substr clamps its length, so an id shorter than four characters is compared whole and
    // returned as it is. "coins_pack" becomes "Coins", while "Coin_1" stays "Coin_1".
    return itemId.substr(0, 4) == "coin" ? std::string("Coins") : std::string(itemId);
}

std::optional<std::string> IconOf(const RewardResourcesData& entry, bool small) {
    // Presence decides, not content: a small icon set to an empty string is returned as such and
    // does not fall back to the normal icon.
    if (small && entry.m_rewardSmallIconSprite) return entry.m_rewardSmallIconSprite;
    return entry.m_rewardIconSprite;
}

// A function-local static is built on the first call, so Register also works when called during
// the static initialisation of another source file.
std::map<std::string, RewardConfigTypes::Factory, std::less<>>& Kinds() {
    static std::map<std::string, RewardConfigTypes::Factory, std::less<>> kinds;
    return kinds;
}

// A missing key gives an empty string, but a key that is present with another type throws, and
// null counts as another type. The what text only opens the error message.
std::string TextOr(const nlohmann::json& object, const char* key, const std::string& what) {
    const auto found = object.find(key);
    if (found == object.end()) return {};
    if (!found->is_string()) throw std::invalid_argument(what + ": \"" + key + "\" must be a string");
    return found->get<std::string>();
}

}  // namespace

void RewardConfigTypes::Register(std::string typeName, Factory factory) {
    Kinds().try_emplace(std::move(typeName), std::move(factory));
}

std::shared_ptr<RewardConfig> RewardConfigTypes::Create(const nlohmann::json& record) {
    if (!record.is_object()) throw std::invalid_argument("a reward record must be a JSON object");
    // A record without "Type" is looked up under an empty kind name, and so ends in the "not
    // known" error unless a kind was registered under that name.
    const std::string type = TextOr(record, "Type", "a reward record");
    const auto kind = Kinds().find(type);
    if (kind == Kinds().end()) throw std::invalid_argument("reward record kind '" + type + "' is not known");
    const std::string name = TextOr(record, "Name", "reward record of kind " + type);
    if (name.empty()) throw std::invalid_argument("a reward record of kind " + type + " has no \"Name\"");
    std::shared_ptr<RewardConfig> config = kind->second(record);
    if (!config) throw std::invalid_argument("reward record '" + name + "' could not be made");
    // Set after the factory has run, so a factory need not read "Name", and a name it did set is
    // replaced.
    config->SetName(name);
    return config;
}

void RewardConfigTypes::RegisterFrameworkTypes() {
    Register(std::string(CoinsRewardConfig::kTypeName), [](const nlohmann::json& record) {
        auto coins = std::make_shared<CoinsRewardConfig>();
        const auto value = record.find("Value");
        // Without "Value" the reward keeps its default of 0 coins. An integer is accepted as well:
        // 250 is stored as 250.0.
        if (value != record.end()) {
            if (!value->is_number()) throw std::invalid_argument("CoinsRewardConfig: \"Value\" must be a number");
            coins->m_value = value->get<double>();
        }
        return coins;
    });
}

RewardsResources::RewardsResources() = default;
// Defined here, where AssetsProvider is a complete type: destroying the unique_ptr m_ownProvider
// needs that.
RewardsResources::~RewardsResources() = default;
RewardsResourcesManager::RewardsResourcesManager() = default;
RewardsResourcesManager::~RewardsResourcesManager() = default;

std::unique_ptr<RewardsResources> RewardsResources::FromJson(const nlohmann::json& document) {
    auto resources = std::make_unique<RewardsResources>();
    // A null document is a valid, empty resource set, just like an empty object. Unknown keys are
    // refused at the top level only; inside a group or an entry they are ignored.
    if (document.is_null()) return resources;
    if (!document.is_object()) throw std::invalid_argument("RewardsResources must be a JSON object");
    for (const auto& [key, value] : document.items()) {
        if (key != "Groups") throw std::invalid_argument("RewardsResources: unknown key '" + key + "'");
        if (!value.is_array()) throw std::invalid_argument("RewardsResources.Groups must be an array");
        for (const auto& group : value) {
            // The order of the tests matters: operator[] on a const JSON object requires the key
            // to exist, so contains has to come first.
            if (!group.is_object() || !group.contains("Entries") || !group["Entries"].is_array()) {
                throw std::invalid_argument("RewardsResources: a group needs an array \"Entries\"");
            }
            // This reference stays valid while the entries are read, because the next group is
            // appended only after the inner loop has ended.
            RewardsResourcesGroup& made = resources->m_rewardsResourcesGroups.emplace_back();
            for (const auto& entry : group["Entries"]) {
                if (!entry.is_object()) throw std::invalid_argument("RewardsResources: an entry must be an object");
                RewardResourcesData data;
                // An explicit null is treated like a missing "Reward": the entry is kept, without
                // a record.
                if (const auto reward = entry.find("Reward"); reward != entry.end() && !reward->is_null()) {
                    data.m_rewardConfig = RewardConfigTypes::Create(*reward);
                }
                data.m_rewardIconSprite = TextOr(entry, "Icon", "RewardsResources entry");
                // TextOr would turn a missing key into an empty string. Testing first leaves the
                // optional unset, which is what lets IconOf fall back to the normal icon.
                if (entry.contains("SmallIcon")) {
                    data.m_rewardSmallIconSprite = TextOr(entry, "SmallIcon", "RewardsResources entry");
                }
                made.m_rewardResourcesDatas.push_back(std::move(data));
            }
        }
    }
    return resources;
}

void RewardsResources::RegisterConfigTypes() {
    // The record kinds go in along with the config type, as Create throws for a record whose kind
    // is not registered.
    RewardConfigTypes::RegisterFrameworkTypes();
    platform::assets::ConfigTypeRegistry::Register<RewardsResources>(
        std::string(kConfigTypeName), [](const nlohmann::json& doc) { return FromJson(doc); });
}

std::vector<std::string> RewardsResources::ContentProblems() const {
    std::vector<std::string> problems;
    for (size_t g = 0; g < m_rewardsResourcesGroups.size(); ++g) {
        const auto& entries = m_rewardsResourcesGroups[g].m_rewardResourcesDatas;
        for (size_t e = 0; e < entries.size(); ++e) {
            if (entries[e].m_rewardConfig) continue;
            // Positions are counted from 1 for the reader: g = 0 and e = 2 are reported as "group
            // 1, entry 3".
            problems.push_back("group " + std::to_string(g + 1) + ", entry " + std::to_string(e + 1) + " (icon '" +
                               entries[e].m_rewardIconSprite + "') has no reward record");
        }
    }
    return problems;
}

std::string RewardResourcesData::ToString() const {
    return "[RewardResourcesData rewardConfig=" + (m_rewardConfig ? m_rewardConfig->ToString() : std::string()) +
           " rewardIconSprite=" + m_rewardIconSprite +
           " rewardSmallIconSprite=" + m_rewardSmallIconSprite.value_or("") + "]";
}

// Compares the name as it stands, blank or not, whereas FindEntry refuses a blank id before
// searching.
std::shared_ptr<RewardConfig> RewardsResources::GetRewardConfig(std::string_view rewardName) const {
    for (const auto& group : m_rewardsResourcesGroups) {
        for (const auto& entry : group.m_rewardResourcesDatas) {
            if (entry.m_rewardConfig && entry.m_rewardConfig->Id() == rewardName) return entry.m_rewardConfig;
        }
    }
    return nullptr;
}

// The pointer leads into the group vectors and holds only until they change; the icon getters copy
// the string out at once.
const RewardResourcesData* RewardsResources::FindEntry(std::string_view itemId) const {
    if (IsBlank(itemId)) return nullptr;
    for (const auto& group : m_rewardsResourcesGroups) {
        for (const auto& entry : group.m_rewardResourcesDatas) {
            // An entry without a record is passed over.
            if (entry.m_rewardConfig && entry.m_rewardConfig->Id() == itemId) return &entry;
        }
    }
    return nullptr;
}

std::optional<std::string> RewardsResources::GetItemIconSprite(std::string_view itemId) const {
    const RewardResourcesData* entry = FindEntry(itemId);
    // nullopt means that no entry has this id. An entry whose icon is empty gives an empty string,
    // and a later entry of the same name is not tried.
    return entry ? IconOf(*entry, false) : std::nullopt;
}

std::optional<std::string> RewardsResources::GetItemSmallIconSprite(std::string_view itemId) const {
    const RewardResourcesData* entry = FindEntry(itemId);
    return entry ? IconOf(*entry, true) : std::nullopt;
}

std::optional<std::string> RewardsResources::GetItemModelPrefabPath(std::string_view itemId) {
    if (IsBlank(itemId)) return std::nullopt;
    return "Models/" + std::string(itemId) + ".prefab";
}

std::optional<std::string> RewardsResources::GetItemModelForUIPrefabPath(std::string_view itemId) {
    if (IsBlank(itemId)) return std::nullopt;
    // "coins_pack" gives "Gifts/ui_Coins.prefab", so all ids starting with "coin" share one model;
    // "hat" gives "Gifts/ui_hat.prefab".
    return "Gifts/ui_" + UiModelName(itemId) + ".prefab";
}

// A provider handed to Initialize is not owned and must outlive its use here. If Initialize is
// called after the own provider was made, the given one takes over from the next load.
Util::AssetsProvider& RewardsResources::Provider() {
    if (!m_assetsProvider) {
        m_ownProvider = std::make_unique<Util::AssetsProvider>();
        m_assetsProvider = m_ownProvider.get();
    }
    return *m_assetsProvider;
}

// The id is not checked against the entries: any id that is not blank starts a load, even one
// without a reward record.
std::optional<ModelLoad> RewardsResources::GetItemModelPrefab(std::string_view itemId) {
    const auto path = GetItemModelPrefabPath(itemId);
    if (!path) return std::nullopt;
    return Provider().LoadByName<platform::assets::ObjectTemplate>(*path);
}

std::optional<ModelLoad> RewardsResources::GetItemModelForUIPrefab(std::string_view itemId) {
    const auto path = GetItemModelForUIPrefabPath(itemId);
    if (!path) return std::nullopt;
    return Provider().LoadByName<platform::assets::ObjectTemplate>(*path);
}

void RewardsResourcesManager::AddRewardsResources(const std::string& path,
                                                  std::shared_ptr<RewardsResources> giftsResources) {
    // For a known path the passed resources are dropped, even if they differ from those already
    // held. Null resources are accepted and take a slot, which is why each look-up skips null.
    if (std::find(m_rewardsResourcesPathes.begin(), m_rewardsResourcesPathes.end(), path) !=
        m_rewardsResourcesPathes.end()) {
        return;
    }
    m_rewardsResourcesPathes.push_back(path);
    m_rewardsResourcesConfigs.push_back(std::move(giftsResources));
}

bool RewardsResourcesManager::RemoveRewardsResources(const std::string& path) {
    const auto at = std::find(m_rewardsResourcesPathes.begin(), m_rewardsResourcesPathes.end(), path);
    if (at == m_rewardsResourcesPathes.end()) return false;
    // Taken before the erase, which invalidates the iterator. Removing "b" from the paths "a",
    // "b", "c" gives index 1, and the config at index 1 goes with it.
    const auto index = at - m_rewardsResourcesPathes.begin();
    m_rewardsResourcesPathes.erase(at);
    // Both lists are public members and may differ in length, so the index is checked before it is
    // used on the second one.
    if (index < static_cast<std::ptrdiff_t>(m_rewardsResourcesConfigs.size())) {
        m_rewardsResourcesConfigs.erase(m_rewardsResourcesConfigs.begin() + index);
    }
    return true;
}

std::optional<std::string> RewardsResourcesManager::GetItemIconSprite(std::string_view itemId) const {
    for (const auto& resources : m_rewardsResourcesConfigs) {
        if (!resources) continue;
        // An empty icon is still a found icon and ends the search; only nullopt moves on to the
        // next resources.
        if (auto icon = resources->GetItemIconSprite(itemId)) return icon;
    }
    return std::nullopt;
}

std::optional<std::string> RewardsResourcesManager::GetItemSmallIconSprite(std::string_view itemId) const {
    for (const auto& resources : m_rewardsResourcesConfigs) {
        if (!resources) continue;
        // The fallback to the normal icon happens within each resource set, so a normal icon in
        // the first one wins over a small icon for the same id in the second.
        if (auto icon = resources->GetItemSmallIconSprite(itemId)) return icon;
    }
    return std::nullopt;
}

std::optional<std::string> RewardsResourcesManager::GetItemModelPrefabPath(std::string_view itemId) {
    if (IsBlank(itemId)) return std::nullopt;
    return "Models/" + std::string(itemId);
}

std::optional<std::string> RewardsResourcesManager::GetItemModelForUIPrefabPath(std::string_view itemId) {
    if (IsBlank(itemId)) return std::nullopt;
    // "coins_pack" gives "Gifts/ui_Coins" here, without the extension that RewardsResources
    // appends.
    return "Gifts/ui_" + UiModelName(itemId);
}

// Separate from the providers of the resources it holds: Initialize on the manager does not reach
// them.
Util::AssetsProvider& RewardsResourcesManager::Provider() {
    if (!m_assetsProvider) {
        m_ownProvider = std::make_unique<Util::AssetsProvider>();
        m_assetsProvider = m_ownProvider.get();
    }
    return *m_assetsProvider;
}

std::optional<ModelLoad> RewardsResourcesManager::GetItemModelPrefab(std::string_view itemId) {
    const auto path = GetItemModelPrefabPath(itemId);
    if (!path) return std::nullopt;
    return Provider().LoadByName<platform::assets::ObjectTemplate>(*path);
}

std::optional<ModelLoad> RewardsResourcesManager::GetItemModelForUIPrefab(std::string_view itemId) {
    const auto path = GetItemModelForUIPrefabPath(itemId);
    if (!path) return std::nullopt;
    return Provider().LoadByName<platform::assets::ObjectTemplate>(*path);
}

std::shared_ptr<RewardConfig> RewardsResourcesManager::GetGiftConfig(std::string_view itemId) const {
    for (const auto& resources : m_rewardsResourcesConfigs) {
        if (!resources) continue;
        // The first record of that name settles the result. The typed overload casts just this
        // one, so it gives null when the first match is of another kind, even if a later one would
        // fit.
        if (auto config = resources->GetRewardConfig(itemId)) return config;
    }
    return nullptr;
}

}  // namespace Tolmo::Rewards
