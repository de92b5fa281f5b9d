/*
 * Finds a session's widget data by exact run-time class and resets the session for reuse.
 */
#include "tolmo/flow/main/SessionArgs.h"

#include <typeinfo>

namespace Tolmo::GameCore::Main {

UI::UIPanelDataPtr SessionArgs::GetWidgetArgs(std::type_index targetType) const {
    for (const auto& entry : m_widgetArgs) {
        // Null entries are skipped before typeid dereferences them.
        if (entry && std::type_index(typeid(*entry)) == targetType) return entry;
    }
    return nullptr;
}

void SessionArgs::Clear() {
    IsWin = false;
    RestartsCount = 0;
    m_widgetArgs.clear();
}

}  // namespace Tolmo::GameCore::Main
