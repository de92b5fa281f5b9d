/*
 * Ties the loaded modules to the operations that show and hide them. A Registrator brings in its
 * container's module, which gets a record, a subscription to its shown state and an added event;
 * disposal undoes this in RemoveModule. Show and hide requests each create an operation, keep it,
 * execute it and then fire a signal, while the show and hide events come from the module's own
 * state. Inject has to run before anything else, as every collaborator is resolved there.
 */
#include "tolmo/modules/ModulesController.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tolmo/modules/DependedUi.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/modules/ModuleView.h"

namespace Tolmo::Modules {

using platform::di::DiContainer;

namespace {
constexpr const char* kNotInjected = "the modules controller is used before it was injected";
}  // namespace

void ModulesController::Inject(DiContainer& container) {
    m_modules = &container.Resolve<ModulesContainer>();
    m_loader = &container.Resolve<ModulesLoader>();
    m_showFactory = &container.Resolve<ShowModuleOperationFactory>();
    m_hideFactory = &container.Resolve<HideModuleOperationFactory>();
    m_signalBus = &container.Resolve<platform::di::SignalBus>();
    m_loaderConfigs = &container.Resolve<LoaderConfigs>();
}

const LoadingModuleConfig* ModulesController::MainModuleConfig() const {
    ENGINE_CHECK_V(m_loaderConfigs, nullptr, kNotInjected);
    return m_loaderConfigs->MainModuleConfig();
}

bool ModulesController::IsCanShow(const std::string& moduleName, const BaseModule::ArgsPtr& args) const {
    ENGINE_CHECK_V(m_loader, false, kNotInjected);
    const LoadingModuleConfig* config = m_loader->GetLoadModuleConfig(moduleName);
    // An unknown name gives a null configuration and so false; otherwise the configuration
    // decides, given the arguments, which may be null.
    return config && config->IsCanShow(args.get());
}

std::shared_ptr<ShowModuleOperation> ModulesController::TryShowModule(const LoadingModuleConfig& loadingConfig,
                                                                      BaseModule::ArgsPtr args) {
    return TryShowModule(loadingConfig.m_name, std::move(args));
}

std::shared_ptr<ShowModuleOperation> ModulesController::TryShowModule(const std::string& moduleName,
                                                                      BaseModule::ArgsPtr args) {
    if (!IsCanShow(moduleName, args)) return nullptr;
    auto operation = m_showFactory->Create(moduleName, std::move(args));
    // Kept before it is executed, so the controller already owns the operation when its work
    // begins.
    Keep(operation);
    operation->Execute();
    // Fired after Execute, so listeners receive an operation that has been started and may even
    // have completed.
    m_signalBus->TryFire(ShowModuleSignal{operation, moduleName});
    return operation;
}

std::shared_ptr<HideModuleOperation> ModulesController::HideModule(const std::string& moduleName) {
    // The lookup throws for a name that is not loaded, before any operation is created.
    return HideModule(m_modules->GetModule(moduleName));
}

std::shared_ptr<HideModuleOperation> ModulesController::HideModule(Module& module) {
    auto operation = m_hideFactory->Create(&module);
    Keep(operation);
    operation->Execute();
    m_signalBus->TryFire(HideModuleSignal{operation, std::string(module.TypeName())});
    return operation;
}

void ModulesController::UnloadModule(Module& module) {
    m_loader->TryUnloadModule(module);
}

std::shared_ptr<Boot::MacroCommand> ModulesController::GetModulesLoader(bool onStart) {
    return m_loader->GetModulesLoader(onStart);
}

void ModulesController::Keep(const std::shared_ptr<Boot::AbstractCommand>& operation) {
    m_running.push_back(operation);
    // One end-of-frame callback serves all kept operations, so a second Keep while it is connected
    // just adds to the list.
    if (m_prune.Connected()) return;
    // Reported operations go at the end of a frame, when none of them can still be on the stack.
    m_prune = platform::engine::Engine::Require().AddPhaseCallback(platform::engine::EnginePhase::EndOfFrame, [this] {
        std::erase_if(m_running, [](const auto& op) { return op->IsCompleted(); });
        // With nothing left to watch the callback goes away, and the next Keep connects it again.
        if (m_running.empty()) m_prune.Disconnect();
    });
}

void ModulesController::AddModuleFromContainer(DiContainer& container) {
    std::vector<Module*> modules;
    for (Module* module : container.ResolveAll<Module>()) {
        // The container may yield the same module more than once; repeats are dropped so that they
        // are not reported as several modules.
        if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
    }
    if (modules.empty()) return;
    if (modules.size() > 1) {
        std::ostringstream text;
        for (size_t i = 0; i < modules.size(); ++i) text << (i ? ", " : "") << modules[i]->ToString();
        platform::engine::Log::Error("Found many modules for " +
                                     std::to_string(reinterpret_cast<std::uintptr_t>(&container)) +
                                     " that: " + text.str());
    }
    // With several distinct modules the first is still registered, after the error has been
    // logged.
    Module& module = *modules.front();
    Tolmo::Modules::Container record;
    record.Module = &module;
    record.View = container.TryResolve<ModuleViewBase>();
    record.Ui = container.TryResolve<DependedUiBase>();
    record.ModuleContainer = &container;
    if (!m_modules->Add(std::move(record))) {
        // A second copy of a loaded module (the container logged it): it goes, the first one stays.
        Context* context = module.Context();
        // The context's object is preferred, as it holds the whole copy; a module without a
        // context loses its own object.
        platform::engine::Object::Destroy(context ? context->GetGameObject() : module.GetGameObject());
        return;
    }

    // The subscription delivers the present value first, and this flag swallows it. A module added
    // while hidden gets false on subscribing, which is skipped; the later true is the first to
    // raise the show event.
    bool current = true;
    // Held weakly, so a change reported after the module is destroyed is ignored.
    platform::engine::Ref<Module> ref(&module);
    m_showSubscriptions[&module] = module.IsShowed().Subscribe([this, ref, current](bool showed) mutable {
        if (current) {
            current = false;
            return;
        }
        Module* live = ref.Get();
        if (!live) return;
        if (showed) {
            m_moduleShow.Invoke(*live);
        } else {
            m_moduleHide.Invoke(*live);
        }
    });
    // Raised last, so handlers already find the module in the records and its show events are
    // wired.
    m_moduleAdded.Invoke(module);
}

void ModulesController::RemoveModule(DiContainer& container) {
    // Looked up by container, not by name: a refused second copy has no record, so its disposal
    // ends here and leaves the first copy registered.
    Module* module = m_modules->GetModule(container);
    if (!module) return;
    // Raised while the record is still in place, so handlers can look up the module's view and
    // interface parts.
    m_moduleRemove.Invoke(*module);
    m_showSubscriptions.erase(module);
    m_modules->Remove(*module);
}

// ---- Registrator ----

Registrator::Registrator(DiContainer& container)
    : m_container(container), m_controller(container.Resolve<ModulesController>()) {}

void Registrator::Initialize() {
    m_controller.AddModuleFromContainer(m_container);
    m_added = true;
}

void Registrator::Dispose() {
    // The flag makes disposal do nothing if Initialize never ran or if Dispose has already been
    // called.
    if (m_added) m_controller.RemoveModule(m_container);
    m_added = false;
}

}  // namespace Tolmo::Modules
