// What the shop sells: the two kinds of user item it grants (skins and decorations, stored with their own
// "$type" tags) and the catalogue records that describe one item each (price, unlock level, icons, model).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/assets/AssetReference.h"
#include "platform/engine/Math.h"
#include "tolmo/data/user/Item.h"
#include "tolmo/rewards/RewardConfig.h"

namespace Tolmo::Modules::Shop {

using ::Modules::Core::Modules::Scripts::Model::Item::IItem;

enum class ShopPriceType { Free = 0, Coins = 1, Rewarded = 2 };
// "Free", "Coins", "Rewarded".
std::string_view ToString(ShopPriceType type);
std::optional<ShopPriceType> ParseShopPriceType(std::string_view text);

namespace Model {

// A shop item the user owns; its class is its kind, so one skin and one decoration are equipped side by side.
class ShopItem : public ::Modules::Core::Modules::Scripts::Model::Item::Item {
public:
    bool IsEquipable() const override { return m_isEquipable; }
    void SetIsEquipable(bool equipable) override { m_isEquipable = equipable; }

private:
    bool m_isEquipable = true;
};

// The tags are stored in every user record that owns one: renaming one makes that record unreadable.
class SkinShopItem final : public ShopItem {
public:
    static constexpr std::string_view kTypeTag = "Tolmo.Modules.Shop.Model.SkinShopItem, Tolmo.Modules.Shop";
    std::string_view TypeTag() const override { return kTypeTag; }
};

class DecorShopItem final : public ShopItem {
public:
    static constexpr std::string_view kTypeTag = "Tolmo.Modules.Shop.Model.DecorShopItem, Tolmo.Modules.Shop";
    std::string_view TypeTag() const override { return kTypeTag; }
};

// Makes the user record able to read the shop's items. Idempotent; run before any user record is loaded.
void RegisterShopItemTypes();

}  // namespace Model

// One item of the catalogue: a reward record, its identifier the record's name.
class AbstractShopItemConfig : public Rewards::RewardConfig {
public:
    // The item's 3D model (may be empty: the icon is shown instead).
    platform::assets::AssetReference PrefabReference;
    ShopPriceType PriceType = ShopPriceType::Coins;
    double Price = 0;
    // Obtainable once the user's current level number is at least this.
    int UnlockLevel = 0;
    std::string Icon;
    std::string LockedIcon;
    // Tints the icon where no sprite is drawn.
    platform::engine::Color IconColor{0.8f, 0.8f, 0.85f, 1.0f};
    bool IsDefault = false;

    // The class of the items GetRewardItem makes (Id = the record's identifier, value 1): what equipping
    // replaces.
    virtual std::type_index ItemKind() const = 0;
    bool CanEquip() const { return GetRewardItem()->IsEquipable(); }
    nlohmann::json ToJson() const override;
};

template <class TItem>
class ShopItemConfigOf : public AbstractShopItemConfig {
public:
    std::shared_ptr<IItem> GetRewardItem() const override {
        auto item = std::make_shared<TItem>();
        item->SetId(Id());
        item->SetValue(1);
        item->SetIsEquipable(true);
        return item;
    }
    std::type_index ItemKind() const override { return typeid(TItem); }
};

class SkinShopItemConfig final : public ShopItemConfigOf<Model::SkinShopItem> {
public:
    static constexpr std::string_view kTypeName = "SkinShopItemConfig";
    std::string_view TypeName() const override { return kTypeName; }
};
class DecorShopItemConfig final : public ShopItemConfigOf<Model::DecorShopItem> {
public:
    static constexpr std::string_view kTypeName = "DecorShopItemConfig";
    std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace Tolmo::Modules::Shop
