// Builds the module loading commands: the boot's sequence (every record holder, then every module
// configuration), the loader of one module by name, and the unloading of a module hidden for good.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/di/DiFwd.h"
#include "platform/engine/Event.h"
#include "tolmo/base/Command.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/LoadingModuleConfig.h"
#include "tolmo/modules/ModuleCommands.h"

namespace Tolmo::Modules {

class LoaderConfigs;

class ModulesLoader {
public:
    void Inject(platform::di::DiContainer& container);

    // The loads of every record holder in registration order (one step that a failed load does not stop),
    // then one LoadModuleByConfigCommand per module configuration in list order.
    std::shared_ptr<Boot::MacroCommand> GetModulesLoader(bool onStart);
    // Not yet executed; `callback` gets the configuration at the end of the frame the load completes in
    // (whatever its result). Null when no configuration has that name.
    std::shared_ptr<Boot::AbstractCommand> GetModuleLoader(const std::string& moduleName,
                                                           std::function<void(const LoadingModuleConfig*)> callback);
    // Starts the load of the module of that name, or joins the load already running for it, so two shows
    // in one frame load it once. Executed already; null when no configuration has that name.
    std::shared_ptr<Boot::AbstractCommand> StartModuleLoad(const std::string& moduleName);
    // The single configuration of that name, or null; two of one name are a programming fault.
    LoadingModuleConfig* GetLoadModuleConfig(std::string_view moduleName) const;
    // Unloads a module whose configuration says UnloadOnHide: a template module's object goes and its
    // template is released; its scenes are unloaded (not awaited).
    void TryUnloadModule(const Module& module);

private:
    platform::di::DiContainer* m_container = nullptr;
    LoaderConfigs* m_configs = nullptr;
    Boot::MacroCommandsFactory* m_macroCommandsFactory = nullptr;
    LoadModuleByConfigCommand::Factory* m_loadByConfigFactory = nullptr;
    struct RunningLoad {
        std::shared_ptr<Boot::AbstractCommand> command;
        platform::engine::Connection completed;
    };
    std::map<std::string, RunningLoad, std::less<>> m_running;
};

}  // namespace Tolmo::Modules
