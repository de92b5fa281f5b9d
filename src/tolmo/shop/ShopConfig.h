// The shop's catalogue: its tabs (plain lists of items, or albums unlocked one entry at a time), the
// strategies that pick an album's next entry, and the roulette timing.
//
// Content describes it as one JSON document (configType "ShopConfig"); items are listed once and named by
// their identifier in the tabs:
//   { "RandomSpeed": 0.25, "RandomLoop": 5, "NextAlbumItemConfig": "Ordered" | "OrderedRandom",
//     "Items": [{"Id": "skin_red", "Kind": "Skin" | "Decor", "PriceType": "Free" | "Coins" | "Rewarded",
//                "Price": 100, "UnlockLevel": 1, "Icon": "...", "LockedIcon": "...", "IconColor": [r, g, b],
//                "Prefab": "<asset key>", "IsDefault": false}, ...],
//     "Tabs": [{"Name": "Skins", "Items": ["skin_red", ...]},
//              {"Name": "Album", "IsAlbum": true, "Items": [{"Item": "decor_a", "OpenIndex": 0}, ...]}] }
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/shop/ShopFwd.h"
#include "tolmo/shop/ShopItems.h"

namespace Tolmo::Modules::Shop {

using ShopItemConfigPtr = std::shared_ptr<AbstractShopItemConfig>;

// One tab of the shop.
class ShopItemsConfigBase {
public:
    virtual ~ShopItemsConfigBase() = default;
    std::string m_name;
    bool IsAlbum() const { return m_isAlbum; }
    // In display order.
    virtual std::vector<const AbstractShopItemConfig*> Items() const = 0;

protected:
    explicit ShopItemsConfigBase(bool isAlbum) : m_isAlbum(isAlbum) {}

private:
    bool m_isAlbum;
};

class ShopItemsConfig final : public ShopItemsConfigBase {
public:
    ShopItemsConfig() : ShopItemsConfigBase(false) {}
    std::vector<ShopItemConfigPtr> m_items;
    std::vector<const AbstractShopItemConfig*> Items() const override;
};

class AlbumItemConfig {
public:
    ShopItemConfigPtr m_shopItemConfig;
    // The entry's place in the unlocking order.
    int OpenIndex = 0;
    const AbstractShopItemConfig& ShopItemConfig() const { return *m_shopItemConfig; }
};

class AlbumItemsConfig final : public ShopItemsConfigBase {
public:
    AlbumItemsConfig() : ShopItemsConfigBase(true) {}
    std::vector<AlbumItemConfig> m_items;

    const std::vector<AlbumItemConfig>& AlbumItemConfigs() const { return m_items; }
    std::vector<const AbstractShopItemConfig*> Items() const override;
    // The first entry whose OpenIndex is `index`.
    const AlbumItemConfig* GetConfig(int index) const;
    // Every entry whose OpenIndex is at least `index`, in list order.
    std::vector<const AlbumItemConfig*> GetAvailableConfigs(int index) const;
};

// Decides which album entry is offered next.
class NextAlbumItemConfig {
public:
    virtual ~NextAlbumItemConfig() = default;
    virtual void Inject(platform::di::DiContainer& container) = 0;
    virtual const AlbumItemConfig* GetNextAlbumItem(const AlbumItemsConfig& albumConfig) = 0;
    // After the offered entry has been granted.
    virtual void ApplyAlbumItem(const AlbumItemConfig& /*albumItemConfig*/) {}
};

// Strictly by OpenIndex, counted in the shop's stored AlbumIndex.
class OrderedNextAlbumItemConfig final : public NextAlbumItemConfig {
public:
    static constexpr std::string_view kTypeName = "Ordered";
    void Inject(platform::di::DiContainer& container) override;
    const AlbumItemConfig* GetNextAlbumItem(const AlbumItemsConfig& albumConfig) override;
    void ApplyAlbumItem(const AlbumItemConfig& albumItemConfig) override;

    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    Model::DataModel* m_shopData = nullptr;
};

// At random among the unowned, non-free entries of the lowest OpenIndex; the order follows from ownership.
class OrderedRandomNextAlbumItemConfig final : public NextAlbumItemConfig {
public:
    static constexpr std::string_view kTypeName = "OrderedRandom";
    void Inject(platform::di::DiContainer& container) override;
    const AlbumItemConfig* GetNextAlbumItem(const AlbumItemsConfig& albumConfig) override;

    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
};

class ShopConfig {
public:
    static constexpr std::string_view kConfigTypeName = "ShopConfig";

    float m_randomSpeed = 0.25f;
    int m_randomLoop = 5;
    std::unique_ptr<NextAlbumItemConfig> m_nextAlbumItemConfig = std::make_unique<OrderedNextAlbumItemConfig>();
    std::vector<std::shared_ptr<ShopItemsConfigBase>> m_tabs;

    float RandomSpeed() const { return m_randomSpeed; }
    int RandomLoop() const { return m_randomLoop; }
    NextAlbumItemConfig& GetNextAlbumItemConfig() const { return *m_nextAlbumItemConfig; }
    int TabsCount() const { return static_cast<int>(m_tabs.size()); }
    // None for an index outside the tabs.
    const ShopItemsConfigBase* GetTabConfig(int index) const;

    // Run when the container injects the configuration: the strategy receives its user and shop data.
    void Init(platform::di::DiContainer& container);
    void Inject(platform::di::DiContainer& container) { Init(container); }

    // What the authored data must hold for the shop to work: at least one tab, and with the ordered
    // strategy every album's OpenIndex values 0, 1, ..., n-1. One line per fault.
    std::vector<std::string> Validate() const;

    // Throws std::invalid_argument naming what is wrong.
    static std::unique_ptr<ShopConfig> FromJson(const nlohmann::json& document);
    // The "ShopConfig" config type and the shop's item tags. Idempotent.
    static void RegisterConfigTypes();
};

}  // namespace Tolmo::Modules::Shop
