// Panel data and panels of a module's user interface: the data carries the module (and its arguments), the
// panel reads them back. The module class comes first in the template arguments so the data class can
// default to the plain one.
#pragma once

#include <memory>

#include "platform/engine/Object.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::Modules {

class ModuleUiPanelData : public UI::UIPanelData {
public:
    explicit ModuleUiPanelData(Modules::Module& module) : m_module(&module) {}
    // Null once the module is gone.
    Modules::Module* ModuleBase() const { return m_module.Get(); }

private:
    platform::engine::Ref<Modules::Module> m_module;
};

template <class T>
class ModuleUiPanelDataOf : public ModuleUiPanelData {
public:
    explicit ModuleUiPanelDataOf(T& module) : ModuleUiPanelData(module), m_typed(&module) {}
    T* Module() const { return m_typed.Get(); }

private:
    platform::engine::Ref<T> m_typed;
};

// The module's current arguments, read when asked.
template <class T, class A>
class ModuleWithArgsUiPanelData : public ModuleUiPanelDataOf<T> {
public:
    using ModuleUiPanelDataOf<T>::ModuleUiPanelDataOf;
    A* Args() const { return this->Module() ? this->Module()->Args() : nullptr; }
};

template <class T, class D = ModuleUiPanelDataOf<T>>
class ModuleUiPanel : public UI::UiPanel<D> {
public:
    T* Module() const { return this->Data() ? this->Data()->Module() : nullptr; }
};

template <class T, class A, class D = ModuleWithArgsUiPanelData<T, A>>
class UiPanelWithArgs : public ModuleUiPanel<T, D> {
public:
    A* Args() const { return this->Data() ? this->Data()->Args() : nullptr; }
};

}  // namespace Tolmo::Modules
