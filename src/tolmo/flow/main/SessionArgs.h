// The record of one level session (won or not, restarts left, the result screen's widget data by class),
// handed to the result screen; and the signal that carries it at level end so listeners can fill it.
#pragma once

#include <memory>
#include <typeindex>
#include <vector>

#include "tolmo/modules/BaseModule.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::GameCore::Main {

class SessionArgs final : public Modules::BaseModule::AbstractArgs {
public:
    bool IsWin = false;
    int RestartsCount = 0;

    const std::vector<UI::UIPanelDataPtr>& WidgetArgs() const { return m_widgetArgs; }

    // The first entry whose run-time class is `targetType`. (An entry of a base class of `targetType` would
    // not be a `targetType` anyway, which is all the typed forms ask; C++ cannot list a class's bases.)
    UI::UIPanelDataPtr GetWidgetArgs(std::type_index targetType) const;
    // The entry found for T, when it is a T.
    template <class T>
    std::shared_ptr<T> GetWidgetArgs() const {
        return std::dynamic_pointer_cast<T>(GetWidgetArgs(typeid(T)));
    }
    // The entry found for T when it is a T; otherwise a new T appended and returned.
    template <class T>
    std::shared_ptr<T> GetOrCreateWidgetArgs() {
        if (auto found = GetWidgetArgs<T>()) return found;
        auto created = std::make_shared<T>();
        m_widgetArgs.push_back(created);
        return created;
    }
    void AddWidgetArgs(UI::UIPanelDataPtr data) { m_widgetArgs.push_back(std::move(data)); }

    // IsWin false, RestartsCount 0, the list emptied (the same list object).
    void Clear();

private:
    std::vector<UI::UIPanelDataPtr> m_widgetArgs;
};

// The SessionArgs signal. Signal payloads reach their subscribers as const, so the session the listeners
// fill travels by reference.
struct SessionArgsSignal {
    SessionArgs& Args;
};

}  // namespace Tolmo::GameCore::Main
