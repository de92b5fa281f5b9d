// Keeps the loaded modules and starts their show and hide operations by name. Modules are announced by the
// Registrator of their container when it is initialised and forgotten when it is disposed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Event.h"
#include "platform/rx/Disposable.h"
#include "tolmo/base/Command.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/LoadingModuleConfig.h"
#include "tolmo/modules/ModuleOperations.h"
#include "tolmo/modules/ModulesContainer.h"
#include "tolmo/modules/ModulesLoader.h"

namespace Tolmo::Modules {

class LoaderConfigs;

class ModulesController {
public:
    void Inject(platform::di::DiContainer& container);

    platform::engine::EventSink<Module&> ModuleAddedEvent() { return m_moduleAdded.Sink(); }
    platform::engine::EventSink<Module&> ModuleRemoveEvent() { return m_moduleRemove.Sink(); }
    platform::engine::EventSink<Module&> OnModuleShowEvent() { return m_moduleShow.Sink(); }
    platform::engine::EventSink<Module&> OnModuleHideEvent() { return m_moduleHide.Sink(); }

    ModulesContainer& Container() const { return *m_modules; }
    ModulesLoader& Loader() const { return *m_loader; }
    const LoadingModuleConfig* MainModuleConfig() const;

    // None (and nothing else happens) when no configuration has that name or its validator refuses.
    std::shared_ptr<ShowModuleOperation> TryShowModule(const LoadingModuleConfig& loadingConfig,
                                                       BaseModule::ArgsPtr args = {});
    std::shared_ptr<ShowModuleOperation> TryShowModule(const std::string& moduleName, BaseModule::ArgsPtr args = {});
    // A module of that name must be loaded ("Module '{0}' not found" otherwise, std::out_of_range).
    std::shared_ptr<HideModuleOperation> HideModule(const std::string& moduleName);
    std::shared_ptr<HideModuleOperation> HideModule(Module& module);
    void UnloadModule(Module& module);
    std::shared_ptr<Boot::MacroCommand> GetModulesLoader(bool onStart);
    bool IsCanShow(const std::string& moduleName, const BaseModule::ArgsPtr& args) const;

    void AddModuleFromContainer(platform::di::DiContainer& container);
    void RemoveModule(platform::di::DiContainer& container);

    size_t RunningOperations() const { return m_running.size(); }

private:
    // Operations run over later frames; the controller keeps them until they report.
    void Keep(const std::shared_ptr<Boot::AbstractCommand>& operation);

    ModulesContainer* m_modules = nullptr;
    ModulesLoader* m_loader = nullptr;
    ShowModuleOperationFactory* m_showFactory = nullptr;
    HideModuleOperationFactory* m_hideFactory = nullptr;
    platform::di::SignalBus* m_signalBus = nullptr;
    LoaderConfigs* m_loaderConfigs = nullptr;
    std::map<const Module*, platform::rx::Disposable> m_showSubscriptions;
    std::vector<std::shared_ptr<Boot::AbstractCommand>> m_running;
    platform::engine::Connection m_prune;
    platform::engine::Event<Module&> m_moduleAdded;
    platform::engine::Event<Module&> m_moduleRemove;
    platform::engine::Event<Module&> m_moduleShow;
    platform::engine::Event<Module&> m_moduleHide;
};

// Announces its container's module to the controller while the container lives.
class Registrator final : public platform::di::IInitializable, public platform::di::IDisposable {
public:
    explicit Registrator(platform::di::DiContainer& container);
    void Initialize() override;
    void Dispose() override;

private:
    platform::di::DiContainer& m_container;
    ModulesController& m_controller;
    bool m_added = false;
};

}  // namespace Tolmo::Modules
