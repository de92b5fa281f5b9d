// Debug console options of modules: ShopDebugShow opens the shop ("Modules/ShopShow").
#pragma once

#include <memory>

#include "platform/debug/OptionContainer.h"
#include "platform/di/DiFwd.h"
#include "platform/di/Lifecycle.h"
#include "tolmo/modules/ModulesFwd.h"

namespace Tolmo::Modules::Shop {

// An option object of a module: once injected it adds itself to the console (where the console is on), and
// leaves it when its container is disposed.
class ModuleDebugShow : public platform::debug::OptionContainer,
                        public platform::di::IDisposable,
                        public std::enable_shared_from_this<ModuleDebugShow> {
public:
    using OptionContainer::OptionContainer;
    void Inject(platform::di::DiContainer& container);
    void Dispose() override;

protected:
    // Null (with a check failure) before injection or after the container went.
    ModulesController* Controller() const;

private:
    ModulesController* m_modulesController = nullptr;
    bool m_added = false;
};

class ShopDebugShow final : public ModuleDebugShow {
public:
    ShopDebugShow() : ModuleDebugShow("ShopDebugShow") {}
    // Shows "ShopModule" with default arguments.
    void ShopShow();

protected:
    void DescribeOptions(platform::debug::DebugOptions& options) override;
};

}  // namespace Tolmo::Modules::Shop
