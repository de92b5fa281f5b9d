/*
 * Gives a module instance its own child container: Install binds the parts, resolves the roots,
 * injects the components and then initialises, and OnDestroy takes the container down again.
 */
#include "tolmo/modules/PrefabModuleInstaller.h"

#include "platform/assets/IInjectable.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "tolmo/modules/ModuleCommands.h"

namespace Tolmo::Modules {

void PrefabModuleInstaller::InstallBindings(platform::di::DiContainer& container) {
    BindModuleParts(container, {&GetGameObject()});
}

ObjectContext::ObjectContext() = default;
ObjectContext::~ObjectContext() = default;

void ObjectContext::Install(platform::di::DiContainer& parent) {
    // A second Install is ignored while the container exists.
    if (m_container) return;
    m_container = parent.CreateSubContainer();
    m_container->Bind<Context>().FromInstance(*this);
    for (auto* installer : GetGameObject().GetComponents<PrefabModuleInstaller>()) {
        installer->InstallBindings(*m_container);
    }
    m_container->ResolveRoots();
    platform::assets::InjectGameObject(GetGameObject(), *m_container);
    m_container->Initialize();
}

void ObjectContext::OnDestroy() {
    if (!m_container) return;
    // Parts of the instance that go after this context must not reach the container any more.
    for (auto* part : GetGameObject().GetComponentsInChildren<BaseModule>(true)) {
        // Parts that belong to another container are left alone. This has to happen before
        // Dispose, while the pointers can still be compared with a living container.
        if (part->Container() == m_container.get()) part->ForgetContainer();
    }
    m_container->Dispose();
    m_container.reset();
}

}  // namespace Tolmo::Modules
