// The user's record holder: coins, items, equipment and level progress, with change events.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/user/UserModel.h"

namespace Modules::Core::Modules::Scripts::Model::User {

class User final : public Tolmo::Data::DataModelOf<UserModel> {
public:
    static constexpr std::string_view kFullTypeName = "Modules.Core.Modules.Scripts.Model.User.User";
    std::string_view FullTypeName() const override { return kFullTypeName; }

    // Raised by the user only, on equipping and unequipping.
    platform::engine::EventSink<IItem*> EventItemEquiped() { return m_eventItemEquiped.Sink(); }
    platform::engine::EventSink<IItem*> EventItemUnequiped() { return m_eventItemUnequiped.Sink(); }
    platform::engine::EventSink<IItem*, IItem*> EventEquipedItemChanged() { return m_eventEquipedItemChanged.Sink(); }

    // Mirrors the coins item's value (0 until a record with coins is installed).
    const platform::rx::IReadOnlyReactiveProperty<double>& CoinsCountReactive() const { return m_coinsCountReactive; }
    double CoinsCount() const;
    void SetCoinsCount(double coins);

    template <class T>
    std::shared_ptr<T> GetItem() const {
        for (const auto& item : Data()->Items()) {
            if (item && typeid(*item) == typeid(T)) return std::static_pointer_cast<T>(item);
        }
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> GetOrCreateItem() {
        if (auto item = GetItem<T>()) return item;
        auto created = std::make_shared<T>();
        created->SetValue(0);
        AddItem<T>(created, true, true);
        return created;
    }
    std::shared_ptr<IItem> GetItem(const std::optional<std::string>& itemId) const;

    // Adds to the owned item of the same Id when there is one (the passed object is then dropped).
    template <class T>
    std::shared_ptr<IItem> AddItem(std::shared_ptr<T> addItem, bool autoEquip = true, bool autoUnequip = true) {
        return AddItemRaw(std::move(addItem), autoEquip, autoUnequip);
    }
    template <class T>
    void DecreaseItem(const T& addItem) {
        for (const auto& item : Data()->Items()) {
            if (item && typeid(*item) == typeid(T) && item->Id() == addItem.Id()) {
                item->SetValue(item->Value() - addItem.Value());
                return;
            }
        }
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetItems() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& item : Data()->Items()) {
            if (item && typeid(*item) == typeid(T)) out.push_back(std::static_pointer_cast<T>(item));
        }
        return out;
    }

    // Equipped entries are compared by Id: after a reload they are separate objects from the owned ones.
    bool IsEquippedItem(const IItem& item) const;
    std::shared_ptr<IItem> GetEquippedItem(std::type_index type) const;
    void EquipItem(const std::optional<std::string>& itemId, bool unequipSameType);
    void EquipItem(std::shared_ptr<IItem> item, bool unequipSameType);
    void UnequipItem(const IItem* item);
    void UnequipItem(const std::optional<std::string>& itemId);

    // Counts a start of the current level and saves.
    void IncAttemptsCount();

protected:
    void OnPersistenceChanged() override;

private:
    std::shared_ptr<IItem> AddItemRaw(std::shared_ptr<IItem> addItem, bool autoEquip, bool autoUnequip);

    platform::engine::Event<IItem*> m_eventItemEquiped;
    platform::engine::Event<IItem*> m_eventItemUnequiped;
    platform::engine::Event<IItem*, IItem*> m_eventEquipedItemChanged;
    platform::rx::ReactiveProperty<double> m_coinsCountReactive{0.0};
    platform::rx::Disposable m_coinsSubscription;
};

}  // namespace Modules::Core::Modules::Scripts::Model::User
