#include "tolmo/modules/ModuleView.h"

#include "platform/di/DiContainer.h"

namespace Tolmo::Modules {

void ModuleViewBase::InjectKind(platform::di::DiContainer& container) {
    // The first one: a container holding several modules is reported when the module is announced.
    const auto modules = container.ResolveAll<Module>();
    m_module = modules.empty() ? nullptr : modules.front();
    ENGINE_CHECK(m_module, "the view " + std::string(TypeName()) + " has no module in its container");
}

void ModuleViewBase::BindBase(platform::di::DiContainer& container) {
    container.Bind<ModuleViewBase>().FromInstance(*this);
}

void ModuleViewBase::BindBaseWithId(platform::di::DiContainer& container, const std::string& id) {
    container.Bind<ModuleViewBase>().FromInstance(*this).WithId(id);
}

}  // namespace Tolmo::Modules
