/*
 * Keeps an item's plain number and its observable in step, stores items, and registers the
 * storable currency classes.
 */
#include "tolmo/data/user/Item.h"

namespace Modules::Core::Modules::Scripts::Model::Item {

void Item::SetValue(double value) {
    m_value = value;
    m_reactiveValue.SetValue(value);
}

void Item::Serialize(platform::json::Archive& archive) {
    archive.Field("Id", m_id);
    bool equipable = IsEquipable();
    if (archive.Field("IsEquipable", equipable) && archive.IsReading()) SetIsEquipable(equipable);
    archive.Field("ReactiveValue", m_reactiveValue);
    double value = m_value;
    // Read last and through SetValue, so Value wins over the ReactiveValue read above: 5 there and
    // 7 here leave both at 7.
    if (archive.Field("Value", value) && archive.IsReading()) SetValue(value);
}

platform::json::TypeRegistry<IItem>& ItemTypes() {
    // Built once, on the first call; later registrations join this same registry.
    static platform::json::TypeRegistry<IItem> registry = [] {
        platform::json::TypeRegistry<IItem> r;
        r.Register<Currency::CoinsCurrency>();
        r.Register<Currency::CrystalsCurrency>();
        return r;
    }();
    return registry;
}

}  // namespace Modules::Core::Modules::Scripts::Model::Item
