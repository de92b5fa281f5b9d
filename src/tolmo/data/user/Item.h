// Items the user owns (coins among them): an id, a countable value mirrored in an observable, and whether
// the item can be equipped. Stored polymorphically with a "$type" tag per class.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Archive.h"
#include "platform/json/TypeRegistry.h"
#include "platform/rx/ReactiveProperty.h"

namespace Modules::Core::Modules::Scripts::Model::Item {

class IItem {
public:
    virtual ~IItem() = default;
    virtual const platform::rx::IReadOnlyReactiveProperty<double>& ReactiveValue() const = 0;
    virtual const std::optional<std::string>& Id() const = 0;
    virtual void SetId(std::optional<std::string> id) = 0;
    virtual double Value() const = 0;
    virtual void SetValue(double value) = 0;
    virtual bool IsEquipable() const = 0;

    // The stored form.
    virtual std::string_view TypeTag() const = 0;
    virtual void Serialize(platform::json::Archive& archive) = 0;
};

class Item : public IItem {
public:
    const platform::rx::IReadOnlyReactiveProperty<double>& ReactiveValue() const override { return m_reactiveValue; }
    const std::optional<std::string>& Id() const override { return m_id; }
    void SetId(std::optional<std::string> id) override { m_id = std::move(id); }
    double Value() const override { return m_value; }
    // Stores the number, then tells the observers when it changed.
    void SetValue(double value) override;
    virtual void SetIsEquipable(bool equipable) = 0;

    void Serialize(platform::json::Archive& archive) override;

private:
    std::optional<std::string> m_id;
    platform::rx::ReactiveProperty<double> m_reactiveValue{0.0};
    double m_value = 0;
};

// Every item class that can be stored, by its tag; the shop adds its own classes.
platform::json::TypeRegistry<IItem>& ItemTypes();

}  // namespace Modules::Core::Modules::Scripts::Model::Item

namespace Modules::Core::Modules::Scripts::Model::Item::Currency {

class AbstractCurrency : public Item {
public:
    bool IsEquipable() const override { return m_isEquipable; }
    void SetIsEquipable(bool equipable) override { m_isEquipable = equipable; }

private:
    bool m_isEquipable = false;
};

// The user's coin balance.
class CoinsCurrency final : public AbstractCurrency {
public:
    static constexpr std::string_view kTypeTag =
        "Modules.Core.Modules.Scripts.Model.Item.Currency.CoinsCurrency, Tolmo.Core.Modules";
    CoinsCurrency() {
        SetId("Coins");
        SetValue(0);
    }
    std::string_view TypeTag() const override { return kTypeTag; }
};

class CrystalsCurrency final : public AbstractCurrency {
public:
    static constexpr std::string_view kTypeTag =
        "Modules.Core.Modules.Scripts.Model.Item.Currency.CrystalsCurrency, Tolmo.Core.Modules";
    std::string_view TypeTag() const override { return kTypeTag; }
};

}  // namespace Modules::Core::Modules::Scripts::Model::Item::Currency
