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
    const bool valueRead = archive.Field("Value", value);
    // One amount stored twice: "Value" gives it, else the observable's (which keeps the constructor's amount
    // when it is missing too), so the two never differ after a read.
    if (archive.IsReading()) SetValue(valueRead ? value : m_reactiveValue.Value());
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
