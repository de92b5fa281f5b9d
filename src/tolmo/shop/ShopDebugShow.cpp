/*
 * Offers a module's debug options in the console and opens the shop from there. Inject resolves
 * the controller and adds the object; Dispose removes it and drops the pointer, after which
 * Controller gives null and ShopShow does nothing.
 */
#include "tolmo/shop/ShopDebugShow.h"

#include "platform/debug/DebugConsole.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/shop/ShopModule.h"

namespace Tolmo::Modules::Shop {

void ModuleDebugShow::Inject(platform::di::DiContainer& container) {
    m_modulesController = &container.Resolve<ModulesController>();
    auto& console = platform::debug::DebugConsole::Instance();
    // shared_from_this needs the object to be held by a shared_ptr already. m_added keeps a
    // repeated Inject from adding it twice.
    if (console.IsEnabled() && !m_added) m_added = console.AddOptionContainer(shared_from_this());
}

void ModuleDebugShow::Dispose() {
    if (m_added) platform::debug::DebugConsole::Instance().RemoveOptionContainer(*this);
    m_added = false;
    m_modulesController = nullptr;
}

ModulesController* ModuleDebugShow::Controller() const {
    ENGINE_CHECK_V(m_modulesController, nullptr,
                   Name() + " was used before it was injected or after its container went");
    return m_modulesController;
}

void ShopDebugShow::ShopShow() {
    ModulesController* controller = Controller();
    if (!controller) return;
    controller->TryShowModule(std::string(ShopModule::kTypeName), std::make_shared<ShowArgs>());
}

void ShopDebugShow::DescribeOptions(platform::debug::DebugOptions& options) {
    options.Action("ShopShow", "Modules", [this] { ShopShow(); });
}

}  // namespace Tolmo::Modules::Shop
