/*
 * Turns the shop's JSON document into tabs of item configurations and picks the next album entry
 * to offer. FromJson reads the items into a map by identifier, then resolves the names in the tabs
 * against it, so tabs naming the same item share one object. Malformed input throws at once, while
 * Validate separately reports on data that parsed but does not suit the ordered strategy. At run
 * time Init queues the strategy for injection; after that GetNextAlbumItem offers an entry and
 * ApplyAlbumItem follows once it is granted. The ordered strategy moves a stored counter, while
 * the random one works from what the user owns.
 */
#include "tolmo/shop/ShopConfig.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/assets/ConfigAsset.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Random.h"
#include "tolmo/data/user/User.h"
#include "tolmo/shop/ShopData.h"

namespace Tolmo::Modules::Shop {

using ::Modules::Core::Modules::Scripts::Model::User::User;
using nlohmann::json;

std::string_view ToString(ShopPriceType type) {
    switch (type) {
        case ShopPriceType::Free:
            return "Free";
        case ShopPriceType::Coins:
            return "Coins";
        case ShopPriceType::Rewarded:
            return "Rewarded";
    }
    // Reached only by a value outside the enumeration, which is written as Coins.
    return "Coins";
}

// Compares against ToString, so reading and writing share one spelling. The match is exact:
// "coins" gives nullopt. A new price type has to join this list as well as the switch, or it can
// be written but not read back.
std::optional<ShopPriceType> ParseShopPriceType(std::string_view text) {
    for (auto type : {ShopPriceType::Free, ShopPriceType::Coins, ShopPriceType::Rewarded}) {
        if (text == ToString(type)) return type;
    }
    return std::nullopt;
}

namespace Model {

void RegisterShopItemTypes() {
    auto& types = ::Modules::Core::Modules::Scripts::Model::Item::ItemTypes();
    types.Register<SkinShopItem>();
    types.Register<DecorShopItem>();
}

}  // namespace Model

// The pointers are borrowed from the tab's shared items and do not keep them alive.
std::vector<const AbstractShopItemConfig*> ShopItemsConfig::Items() const {
    std::vector<const AbstractShopItemConfig*> items;
    for (const auto& item : m_items) items.push_back(item.get());
    return items;
}

// Follows the order of the list, which need not be the order of OpenIndex.
std::vector<const AbstractShopItemConfig*> AlbumItemsConfig::Items() const {
    std::vector<const AbstractShopItemConfig*> items;
    for (const auto& entry : m_items) items.push_back(entry.m_shopItemConfig.get());
    return items;
}

// The result points into m_items, so adding or removing entries may leave it dangling.
const AlbumItemConfig* AlbumItemsConfig::GetConfig(int index) const {
    for (const auto& entry : m_items) {
        if (entry.OpenIndex == index) return &entry;
    }
    return nullptr;
}

// With OpenIndex values 2, 0, 1 and index 1, this gives the entries 2 and 1, in that order.
std::vector<const AlbumItemConfig*> AlbumItemsConfig::GetAvailableConfigs(int index) const {
    std::vector<const AlbumItemConfig*> entries;
    for (const auto& entry : m_items) {
        if (entry.OpenIndex >= index) entries.push_back(&entry);
    }
    return entries;
}

void OrderedNextAlbumItemConfig::Inject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<User>();
    m_shopData = &container.Resolve<Model::DataModel>();
}

// AlbumIndex counts the entries granted so far, so it is also the OpenIndex of the next one. In an
// album of three, a count of 2 offers the entry with OpenIndex 2, and a count of 3 gives null
// because the album is finished. The shop's record has a single count, which is applied to
// whichever album is passed in.
const AlbumItemConfig* OrderedNextAlbumItemConfig::GetNextAlbumItem(const AlbumItemsConfig& albumConfig) {
    const int index = m_shopData->Data()->AlbumIndex;
    if (index >= static_cast<int>(albumConfig.AlbumItemConfigs().size())) return nullptr;
    return albumConfig.GetConfig(index);
}

// Moves the count on by one whatever entry is passed, so it must run exactly once per granted
// entry. Saving comes after the increment so that the new count is the one saved.
void OrderedNextAlbumItemConfig::ApplyAlbumItem(const AlbumItemConfig& /*albumItemConfig*/) {
    ++m_shopData->Data()->AlbumIndex;
    m_shopData->Save();
}

void OrderedRandomNextAlbumItemConfig::Inject(platform::di::DiContainer& container) {
    m_user = &container.Resolve<User>();
}

// Keeps the entries still to be won, narrows them to the lowest OpenIndex and draws one of those.
// With unowned paid entries at 2, 2 and 5, the draw is between the two at 2; the one at 5 has to
// wait until both are owned. Nothing is stored here: an entry drops out once the user has its
// item.
const AlbumItemConfig* OrderedRandomNextAlbumItemConfig::GetNextAlbumItem(const AlbumItemsConfig& albumConfig) {
    std::vector<const AlbumItemConfig*> candidates;
    for (const auto& entry : albumConfig.AlbumItemConfigs()) {
        if (entry.ShopItemConfig().PriceType == ShopPriceType::Free) continue;
        if (m_user->GetItem(entry.ShopItemConfig().Id())) continue;
        candidates.push_back(&entry);
    }
    // Null means that no paid entry is left to win. The check must come before min_element, whose
    // result is dereferenced and would be the end iterator for an empty list.
    if (candidates.empty()) return nullptr;
    const int lowest = (*std::min_element(candidates.begin(), candidates.end(), [](auto* a, auto* b) {
                           return a->OpenIndex < b->OpenIndex;
                       }))->OpenIndex;
    std::erase_if(candidates, [lowest](const AlbumItemConfig* entry) { return entry->OpenIndex != lowest; });
    if (candidates.size() == 1) return candidates.front();
    return candidates[static_cast<size_t>(platform::engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Id, Kind and IconColor are not written here, so this object alone cannot be read back by
// ReadItem, which requires an Id.
nlohmann::json AbstractShopItemConfig::ToJson() const {
    return {{"PriceType", Shop::ToString(PriceType)},
            {"Price", Price},
            {"UnlockLevel", UnlockLevel},
            {"Icon", Icon},
            {"LockedIcon", LockedIcon},
            {"IsDefault", IsDefault},
            {"Prefab", PrefabReference.AssetGUID()}};
}

const ShopItemsConfigBase* ShopConfig::GetTabConfig(int index) const {
    if (index < 0 || index >= TabsCount()) return nullptr;
    return m_tabs[static_cast<size_t>(index)].get();
}

// FromJson makes the strategy with plain make_unique, so its pointers stay null until the
// container injects it. GetNextAlbumItem must not be called before then.
void ShopConfig::Init(platform::di::DiContainer& container) {
    if (m_nextAlbumItemConfig) container.QueueForInject(*m_nextAlbumItemConfig);
}

std::vector<std::string> ShopConfig::Validate() const {
    std::vector<std::string> faults;
    if (m_tabs.empty()) faults.push_back("the shop has no tabs");
    // Only the ordered strategy looks entries up by an exact count. The random one takes the
    // lowest value left, so gaps and repeated values do no harm there.
    if (!dynamic_cast<const OrderedNextAlbumItemConfig*>(m_nextAlbumItemConfig.get())) return faults;
    for (const auto& tab : m_tabs) {
        const auto* album = dynamic_cast<const AlbumItemsConfig*>(tab.get());
        if (!album) continue;
        std::vector<int> indexes;
        for (const auto& entry : album->AlbumItemConfigs()) indexes.push_back(entry.OpenIndex);
        std::sort(indexes.begin(), indexes.end());
        // Once sorted, the values must equal their positions, which catches gaps, repeats and
        // negative numbers in one pass. For 0, 2, 2 the check stops at position 1, where it finds
        // 2. A gap matters because the ordered strategy would find no entry at that count and
        // offer nothing, though later entries remain.
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (indexes[i] != static_cast<int>(i)) {
                faults.push_back("album \"" + tab->m_name +
                                 "\" is unlocked in order, but its OpenIndex values are not 0 to " +
                                 std::to_string(static_cast<int>(indexes.size()) - 1) + " each once");
                break;
            }
        }
    }
    return faults;
}

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Unknown keys are refused because Read treats a missing key as normal: a misspelt "Prise" would
// otherwise silently leave the default price.
void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& what) {
    if (!object.is_object()) throw std::invalid_argument(what + " must be an object");
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            throw std::invalid_argument(what + ": unknown key " + Quoted(key));
        }
    }
}

// A missing key leaves `out` untouched, so the value the caller put there is the default. A key
// present with null is no such case and throws for the types read here. Numbers are converted by
// the library, so 2.7 read into an int becomes 2.
template <class V>
void Read(const json& document, const char* key, V& out, const std::string& what) {
    auto it = document.find(key);
    if (it == document.end()) return;
    try {
        out = it->get<V>();
    } catch (const json::exception&) {
        throw std::invalid_argument(what + ": " + key + " has the wrong type");
    }
}

ShopItemConfigPtr ReadItem(const json& item) {
    CheckKeys(
        item,
        {"Id", "Kind", "PriceType", "Price", "UnlockLevel", "Icon", "LockedIcon", "IconColor", "Prefab", "IsDefault"},
        "ShopConfig: an item");
    // The Id is read first so that later messages can name the item.
    std::string id;
    Read(item, "Id", id, "ShopConfig: an item");
    if (id.empty()) throw std::invalid_argument("ShopConfig: an item has no Id");
    const std::string what = "ShopConfig: item " + Quoted(id);
    std::string kind = "Skin";
    Read(item, "Kind", kind, what);
    ShopItemConfigPtr config;
    if (kind == "Skin") {
        config = std::make_shared<SkinShopItemConfig>();
    } else if (kind == "Decor") {
        config = std::make_shared<DecorShopItemConfig>();
    } else {
        throw std::invalid_argument(what + ": Kind " + Quoted(kind) + " is not Skin or Decor");
    }
    config->SetName(id);
    std::string priceType = "Coins";
    Read(item, "PriceType", priceType, what);
    const auto parsed = ParseShopPriceType(priceType);
    if (!parsed)
        throw std::invalid_argument(what + ": PriceType " + Quoted(priceType) + " is not Free, Coins or Rewarded");
    config->PriceType = *parsed;
    Read(item, "Price", config->Price, what);
    if (!(config->Price >= 0)) throw std::invalid_argument(what + ": Price must not be negative");
    Read(item, "UnlockLevel", config->UnlockLevel, what);
    Read(item, "Icon", config->Icon, what);
    Read(item, "LockedIcon", config->LockedIcon, what);
    Read(item, "IsDefault", config->IsDefault, what);
    std::string prefab;
    Read(item, "Prefab", prefab, what);
    config->PrefabReference = platform::assets::AssetReference(prefab);
    // Looked up before Read because a missing colour must keep the configuration's own, whereas an
    // empty list would fail the size check. Three components get an alpha of 1: [1, 0.5, 0]
    // becomes (1, 0.5, 0, 1).
    if (auto color = item.find("IconColor"); color != item.end()) {
        std::vector<float> rgba;
        Read(item, "IconColor", rgba, what);
        if (rgba.size() != 3 && rgba.size() != 4)
            throw std::invalid_argument(what + ": IconColor is [r, g, b] or [r, g, b, a]");
        config->IconColor = {rgba[0], rgba[1], rgba[2], rgba.size() == 4 ? rgba[3] : 1.0f};
    }
    return config;
}

}  // namespace

std::unique_ptr<ShopConfig> ShopConfig::FromJson(const json& document) {
    CheckKeys(document, {"RandomSpeed", "RandomLoop", "NextAlbumItemConfig", "Items", "Tabs"}, "ShopConfig");
    auto config = std::make_unique<ShopConfig>();
    Read(document, "RandomSpeed", config->m_randomSpeed, "ShopConfig");
    Read(document, "RandomLoop", config->m_randomLoop, "ShopConfig");
    // Written as a negated comparison so that NaN is refused too; zero is accepted.
    if (!(config->m_randomSpeed >= 0)) throw std::invalid_argument("ShopConfig: RandomSpeed must not be negative");
    if (config->m_randomLoop < 0) throw std::invalid_argument("ShopConfig: RandomLoop must not be negative");
    std::string strategy(OrderedNextAlbumItemConfig::kTypeName);
    Read(document, "NextAlbumItemConfig", strategy, "ShopConfig");
    if (strategy == OrderedNextAlbumItemConfig::kTypeName) {
        config->m_nextAlbumItemConfig = std::make_unique<OrderedNextAlbumItemConfig>();
    } else if (strategy == OrderedRandomNextAlbumItemConfig::kTypeName) {
        config->m_nextAlbumItemConfig = std::make_unique<OrderedRandomNextAlbumItemConfig>();
    } else {
        throw std::invalid_argument("ShopConfig: NextAlbumItemConfig " + Quoted(strategy) +
                                    " is not Ordered or OrderedRandom");
    }

    // All items are read before any tab, so the order of the two keys in the document does not
    // matter. An item that no tab names is still checked, then released with this map.
    std::map<std::string, ShopItemConfigPtr, std::less<>> items;
    if (auto list = document.find("Items"); list != document.end()) {
        if (!list->is_array()) throw std::invalid_argument("ShopConfig: Items must be an array");
        for (const json& item : *list) {
            ShopItemConfigPtr config = ReadItem(item);
            if (!items.emplace(config->Id(), config).second) {
                throw std::invalid_argument("ShopConfig: item " + Quoted(config->Id()) + " is listed twice");
            }
        }
    }
    auto find = [&](const std::string& id, const std::string& what) {
        auto it = items.find(id);
        if (it == items.end())
            throw std::invalid_argument(what + " names the item " + Quoted(id) + ", which Items has not");
        return it->second;
    };

    if (auto tabs = document.find("Tabs"); tabs != document.end()) {
        if (!tabs->is_array()) throw std::invalid_argument("ShopConfig: Tabs must be an array");
        for (const json& tab : *tabs) {
            CheckKeys(tab, {"Name", "IsAlbum", "Items"}, "ShopConfig: a tab");
            std::string name;
            bool isAlbum = false;
            Read(tab, "Name", name, "ShopConfig: a tab");
            const std::string what = "ShopConfig: tab " + Quoted(name);
            Read(tab, "IsAlbum", isAlbum, what);
            // A named array lets `entries` refer to either choice without copying, and it outlives
            // the loops below. A tab without Items is thus an empty tab.
            const json empty = json::array();
            const json& entries = tab.contains("Items") ? tab.at("Items") : empty;
            if (!entries.is_array()) throw std::invalid_argument(what + ": Items must be an array");
            if (isAlbum) {
                auto album = std::make_shared<AlbumItemsConfig>();
                for (const json& entry : entries) {
                    CheckKeys(entry, {"Item", "OpenIndex"}, what + ": an album entry");
                    // A missing Item leaves the identifier empty, which `find` refuses because
                    // ReadItem accepts no item without an Id. A missing OpenIndex stays 0; two
                    // such entries in one album parse, and Validate reports them under the ordered
                    // strategy.
                    std::string id;
                    AlbumItemConfig parsed;
                    Read(entry, "Item", id, what);
                    Read(entry, "OpenIndex", parsed.OpenIndex, what);
                    parsed.m_shopItemConfig = find(id, what);
                    album->m_items.push_back(std::move(parsed));
                }
                album->m_name = name;
                config->m_tabs.push_back(std::move(album));
            } else {
                auto list = std::make_shared<ShopItemsConfig>();
                for (const json& entry : entries) {
                    if (!entry.is_string()) throw std::invalid_argument(what + ": Items lists item identifiers");
                    list->m_items.push_back(find(entry.get<std::string>(), what));
                }
                list->m_name = name;
                config->m_tabs.push_back(std::move(list));
            }
        }
    }
    return config;
}

// Documents of this config type go through FromJson and so get its strict checks; Validate is not
// part of that and has to be called separately.
void ShopConfig::RegisterConfigTypes() {
    Model::RegisterShopItemTypes();
    platform::assets::ConfigTypeRegistry::Register<ShopConfig>(std::string(kConfigTypeName),
                                                               [](const json& doc) { return FromJson(doc); });
}

}  // namespace Tolmo::Modules::Shop
