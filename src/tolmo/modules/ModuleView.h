// The view part of a module: it registers as ModuleViewBase and is given the module it shows.
#pragma once

#include <string>

#include "platform/di/TryResolve.h"
#include "platform/engine/Check.h"
#include "tolmo/modules/BaseModule.h"

namespace Tolmo::Modules {

class ModuleViewBase : public BaseModule {
public:
    ModuleBaseClass BaseClass() const final { return ModuleBaseClass::ModuleViewBase; }
    // The module of the view's container.
    Module* GetBaseModule() const { return m_module.Get(); }

protected:
    void InjectKind(platform::di::DiContainer& container) override;
    void BindBase(platform::di::DiContainer& container) final;
    void BindBaseWithId(platform::di::DiContainer& container, const std::string& id) final;

private:
    platform::engine::Ref<Module> m_module;
};

// A view of the module class T.
template <class T>
class ModuleView : public ModuleViewBase {
public:
    T* Module() const { return m_typed.Get(); }

protected:
    void InjectKind(platform::di::DiContainer& container) override {
        ModuleViewBase::InjectKind(container);
        m_typed = platform::di::TryResolveIn<T>(container);
        ENGINE_CHECK(m_typed, "the view " + std::string(TypeName()) + " has no module of its class in its container");
    }

private:
    platform::engine::Ref<T> m_typed;
};

// A view of the module class T, which takes arguments of class A.
template <class T, class A>
class ModuleViewWithArgs : public ModuleView<T> {
public:
    A* Args() const { return this->Module() ? this->Module()->Args() : nullptr; }
};

}  // namespace Tolmo::Modules
