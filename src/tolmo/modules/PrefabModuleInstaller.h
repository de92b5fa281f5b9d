// What a module template carries on its root: the installer that binds the template's module parts in the
// module's own container, and the object context that owns that container for as long as the instance lives.
#pragma once

#include <memory>
#include <string_view>

#include "platform/assets/ComponentReference.h"
#include "platform/di/DiFwd.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/ModulesFwd.h"

namespace Tolmo::Modules {

// Binds the parts under its object (module parts, state behaviours, the Registrator) in the container it
// is installed into.
class PrefabModuleInstaller final : public platform::engine::Component {
public:
    static constexpr std::string_view kTypeName = "PrefabModuleInstaller";
    void InstallBindings(platform::di::DiContainer& container);
};

// The context of a module made from a template: a child container of the project's, made when the instance
// is installed and disposed when its object is destroyed (which takes the module off the controller).
class ObjectContext final : public Context {
public:
    ObjectContext();
    ~ObjectContext() override;

    platform::di::DiContainer* Container() const override { return m_container.get(); }

    // Makes the child container of `parent`, runs the root's PrefabModuleInstaller, injects the instance's
    // components and initialises the container.
    void Install(platform::di::DiContainer& parent);
    void OnDestroy() override;

private:
    std::unique_ptr<platform::di::DiContainer> m_container;
};

// A reference to a module template: its root carries a PrefabModuleInstaller.
class ModuleAssetReference : public platform::assets::ComponentReference<PrefabModuleInstaller> {
public:
    using ComponentReference::ComponentReference;
};

}  // namespace Tolmo::Modules
