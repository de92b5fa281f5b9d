/*
 * Carries out a user's item, coin and attempt operations on the record reached through Data(),
 * which must be installed before they are called. Items live in two lists, owned and equipped, and
 * the equip methods change the second and raise the events. When the record is replaced,
 * OnPersistenceChanged moves the coins subscription to the new record before starting its bonus
 * timer.
 */
#include "tolmo/data/user/User.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/Check.h"

namespace Modules::Core::Modules::Scripts::Model::User {

using Item::Currency::CoinsCurrency;

double User::CoinsCount() const {
    auto coins = GetItem<CoinsCurrency>();
    return coins ? coins->Value() : 0.0;
}

void User::SetCoinsCount(double coins) {
    auto item = GetItem<CoinsCurrency>();
    // The coins item comes with the user record's load at boot; setting coins earlier loses them.
    ENGINE_CHECK(item, "User coins set to " + std::to_string(coins) + " before the user record has its coins item");
    item->SetValue(coins);
}

std::shared_ptr<IItem> User::GetItem(const std::optional<std::string>& itemId) const {
    for (const auto& item : Data()->Items()) {
        if (item && item->Id() == itemId) return item;
    }
    return nullptr;
}

// Merges by Id: adding 2 to an owned item worth 3 leaves one entry worth 5. The returned object is
// the one in the owned list, so it may differ from the one passed in.
std::shared_ptr<IItem> User::AddItemRaw(std::shared_ptr<IItem> addItem, bool autoEquip, bool autoUnequip) {
    std::shared_ptr<IItem> target = GetItem(addItem->Id());
    if (target) {
        target->SetValue(target->Value() + addItem->Value());
    } else {
        // The list takes its own copy of the pointer before the move below empties addItem.
        Data()->Items().push_back(addItem);
        target = std::move(addItem);
    }
    if (autoEquip && target->IsEquipable()) EquipItem(target, autoUnequip);
    return target;
}

bool User::IsEquippedItem(const IItem& item) const {
    const auto& equipped = Data()->EquippedItems();
    return std::any_of(equipped.begin(), equipped.end(), [&](const auto& e) { return e && e->Id() == item.Id(); });
}

// Matches the exact dynamic type; an item of a derived class is not found by its base type.
std::shared_ptr<IItem> User::GetEquippedItem(std::type_index type) const {
    for (const auto& item : Data()->EquippedItems()) {
        if (item && std::type_index(typeid(*item)) == type) return item;
    }
    return nullptr;
}

void User::EquipItem(const std::optional<std::string>& itemId, bool unequipSameType) {
    // all_of is true for an empty string, so empty and blank ids both stop here.
    if (!itemId || std::all_of(itemId->begin(), itemId->end(), [](unsigned char c) { return std::isspace(c); })) {
        return;
    }
    EquipItem(GetItem(itemId), unequipSameType);
}

void User::EquipItem(std::shared_ptr<IItem> item, bool unequipSameType) {
    if (!item) return;
    // Keeps the replaced item alive after it leaves the list, for the last event. Replacing A with
    // B raises unequipped for A, equipped for B, then changed with both.
    std::shared_ptr<IItem> previous;
    if (unequipSameType) {
        previous = GetEquippedItem(typeid(*item));
        if (previous) UnequipItem(previous.get());
    }
    Data()->EquippedItems().push_back(item);
    m_eventItemEquiped.Invoke(item.get());
    if (previous) m_eventEquipedItemChanged.Invoke(previous.get(), item.get());
}

void User::UnequipItem(const IItem* item) {
    if (item) UnequipItem(item->Id());
}

void User::UnequipItem(const std::optional<std::string>& itemId) {
    std::erase_if(Data()->EquippedItems(), [&](const auto& e) { return e && e->Id() == itemId; });
    // Passes the owned object, or null when no owned item has this Id, and is raised even if
    // nothing was equipped.
    m_eventItemUnequiped.Invoke(GetItem(itemId).get());
}

// Only the latest level is remembered: starts on levels 4, 4, 5, 4 give counts 1, 2, 1, 1.
void User::IncAttemptsCount() {
    UserModel& data = *Data();
    const int level = data.CurrentLevelIndex.Value();
    if (data.AttemptsLevel == level) {
        data.AttemptsCount = CountUp(data.AttemptsCount);
    } else {
        data.AttemptsLevel = level;
        data.AttemptsCount = 1;
    }
    Save();
}

void User::OnPersistenceChanged() {
    // The old subscription follows the previous record's coins, so it ends even when no new record
    // follows.
    m_coinsSubscription.Dispose();
    if (!Data()) return;
    auto coins = GetOrCreateItem<CoinsCurrency>();
    m_coinsSubscription =
        coins->ReactiveValue().Subscribe([this](double value) { m_coinsCountReactive.SetValue(value); });
    Data()->AfterLoad();
}

}  // namespace Modules::Core::Modules::Scripts::Model::User
