/*
 * Turns a request to show or hide a module into asynchronous steps that begin in an end-of-frame
 * callback. Execute registers that callback, and Start then runs a command sequence built earlier,
 * in the constructor or by an extension, and passes its result to OnCompleted. LoadModule supplies
 * the loading step: it finds, loads or joins the module, then asks for its assets. Hiding can be
 * reached from a sequence step, the loading visual or a panel's arrival, so shared flags keep it
 * to one report. Callbacks that may fire late hold a weak reference and fall silent once the
 * operation is gone.
 */
#include "tolmo/modules/ModuleOperations.h"

#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tolmo/modules/ModulesContainer.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/modules/ModulesLoader.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"
#include "tolmo/ui/messageboards/UILoadingAwaiter.h"

namespace Tolmo::Modules {

using Boot::ICommand;
using Meta::UI::MessageBoards::LoadingPanel;
using platform::engine::Log;

// ---- Operation ----

void Operation::Execute() {
    // The callback owns a strong reference, so an operation whose caller drops it at once still
    // lives to the end of the frame.
    auto keep = weak_from_this().lock();
    m_endOfFrame =
        platform::engine::Engine::Require().AddPhaseCallback(platform::engine::EnginePhase::EndOfFrame, [this, keep] {
            m_endOfFrame.Disconnect();
            if (m_started) return;
            // Set before Start() so that code running inside it already sees IsStarted() as true;
            // it also limits Start() to one run if Execute() is called twice.
            m_started = true;
            Start();
        });
}

void ModuleOperationServices::Inject(platform::di::DiContainer& container) {
    Loader = &container.Resolve<ModulesLoader>();
    Container = &container.Resolve<ModulesContainer>();
    ActionCommands = &container.Resolve<Boot::ActionCommand::Factory>();
    SequenceCommands = &container.Resolve<Boot::SequenceCommand::Factory>();
    Project = &container;
}

// Fills in a copy: the factory's own services keep both interface pointers null, and each
// operation made resolves them afresh.
ModuleOperationServices ModuleOperationServices::WithInterface() const {
    ENGINE_CHECK_V(Project, *this, "a module operation factory is used before it was injected");
    ModuleOperationServices services = *this;
    services.UiManager = &Project->Resolve<UI::UIManager>();
    services.LoadingAwaiter = &Project->Resolve<UI::UILoadingAwaiter>();
    return services;
}

// ---- ModuleOperation ----

bool ModuleOperation::IsCanShow(const std::string& moduleName, const BaseModule::ArgsPtr& args) const {
    const LoadingModuleConfig* config = m_services.Loader->GetLoadModuleConfig(moduleName);
    return config && config->IsCanShow(args.get());
}

void ModuleOperation::LoadModule(const std::string& moduleName, const BaseModule::ArgsPtr& args,
                                 std::function<void(bool, Module*)> callback) {
    // The callbacks given by the operations capture a raw this, so every path here checks the weak
    // reference first. When the operation has gone, the callback is not called at all.
    std::weak_ptr<Operation> weak = weak_from_this();
    ModulesContainer* modules = m_services.Container;
    // Looks the module up by name again, since the load command reports only a bool. The same
    // lambda serves a module already present and one just loaded.
    auto requestAssets = [weak, modules, moduleName, args, callback] {
        if (!weak.lock()) return;
        Module* module = modules->TryGetModule(moduleName);
        if (!module) {
            // Raised as an exception this would tear down the frame that delivered the load.
            Log::Error("Module '" + moduleName + "' not found");
            callback(false, nullptr);
            return;
        }
        module->LoadAssets(args, [weak, callback](bool result, BaseModule& part) {
            if (weak.lock()) callback(result, dynamic_cast<Module*>(&part));
        });
    };
    std::shared_ptr<Boot::AbstractCommand> loader;
    // Joins a load of that module already running: two loads of one template would announce it twice.
    if (!modules->TryGetModule(moduleName)) loader = m_services.Loader->StartModuleLoad(moduleName);
    // No loader means the module is present or no load could be had; a completed one may have
    // raised its event already, so waiting could last forever. In both cases requestAssets decides
    // by lookup and reports false if the module is absent.
    if (!loader || loader->IsCompleted()) {
        requestAssets();
        return;
    }
    // Shared so that the handler can disconnect itself. The handler also holds the loader, keeping
    // the load alive until it reports.
    auto connection = std::make_shared<platform::engine::Connection>();
    *connection = loader->Completed().Subscribe([connection, loader, requestAssets](ICommand&, bool) {
        connection->Disconnect();
        requestAssets();
    });
}

// ---- ShowModuleOperation ----

ShowModuleOperation::ShowModuleOperation(const ModuleOperationServices& services, std::string moduleName,
                                         BaseModule::ArgsPtr args)
    : ModuleOperation(services), m_moduleName(std::move(moduleName)), m_args(std::move(args)) {
    // Only builds the steps. They capture a raw this, so whoever runs Command() must keep this
    // operation alive meanwhile, as a hide operation does through m_showFirst.
    auto& actions = *m_services.ActionCommands;
    m_sequenceCommand = m_services.SequenceCommands->Create();
    m_sequenceCommand->Add(actions.Create([this](std::function<void(bool)> done) {
        m_services.UiManager->ShowPanel<LoadingPanel>();
        done(true);
    }));
    m_sequenceCommand->Add(actions.Create([this](std::function<void(bool)> done) {
        LoadModule(m_moduleName, m_args, [this, done](bool result, Module* module) {
            if (result) m_module = module;
            done(result);
        });
    }));
    m_sequenceCommand->Add(actions.Create([this](std::function<void(bool)> done) {
        // Read when the step runs, so DontHideLoading() still takes effect after Execute(), up to
        // this point.
        if (!m_hideLoading) {
            done(true);
            return;
        }
        std::weak_ptr<Operation> weak = weak_from_this();
        m_services.LoadingAwaiter->Wait([this, weak, done] {
            if (!weak.lock()) return;
            m_services.UiManager->HidePanel<LoadingPanel>();
            done(true);
        });
    }));
    m_sequenceCommand->Add(actions.Create([this](std::function<void(bool)> done) {
        Module* module = m_module.Get();
        // The validator is asked at the moment of showing, after the load, and the module may have
        // gone during the wait. A refusal leaves it loaded but not shown.
        if (!module || !IsCanShow(m_moduleName, m_args)) {
            done(false);
            return;
        }
        module->Show(nullptr);
        done(true);
    }));
}

void ShowModuleOperation::Start() {
    // Subscribed before Execute(), because steps that finish immediately could complete the whole
    // sequence inside that call.
    m_completed = m_sequenceCommand->Completed().Subscribe([this](ICommand&, bool result) {
        m_completed.Disconnect();
        OnCompleted(result);
    });
    m_sequenceCommand->Execute();
}

// ---- HideModuleOperation ----

HideModuleOperation::HideModuleOperation(const ModuleOperationServices& services, Module* hideModule)
    : ModuleOperation(services), m_hideModule(hideModule) {
    // Active from construction, so the module may be hidden even before Start(). The hide step
    // then finds it no longer showed and just reports true.
    m_loadingVisualShow = m_services.LoadingAwaiter->LoadingVisualShow().Subscribe([this] {
        m_loadingVisualShow.Disconnect();
        HideTheModule();
    });
    m_sequenceCommand = m_services.SequenceCommands->Create();
    m_sequenceCommand->Add(HideStep());
}

std::shared_ptr<Boot::ActionCommand> HideModuleOperation::HideStep() {
    return m_services.ActionCommands->Create([this](std::function<void(bool)> done) {
        HideTheModule();
        done(true);
    });
}

void HideModuleOperation::HideTheModule() {
    Module* module = m_hideModule.Get();
    // A module that is gone or not showed is left alone, which also means it is not unloaded from
    // here.
    if (!module || !module->IsShowed().Value()) return;
    module->Hide();
    m_services.Loader->TryUnloadModule(*module);
}

bool HideModuleOperation::CanExtend(const char* extension) const {
    ENGINE_CHECK_V(!IsStarted(), false,
                   std::string(extension) + " on a hide operation that has started already: extend it before the " +
                       "end of the frame it was asked for in (from its HideModuleSignal)");
    return true;
}

bool HideModuleOperation::AndShowModule(const std::string& showModuleName, BaseModule::ArgsPtr args) {
    if (!CanExtend("AndShowModule")) return false;
    // Checked before anything is replaced, so a refusal leaves the plain hide sequence in place.
    if (!IsCanShow(showModuleName, args)) return false;
    // This operation is never executed itself; only its steps run, as the first entry of the new
    // sequence.
    m_showFirst = std::make_shared<ShowModuleOperation>(m_services, showModuleName, std::move(args));
    m_sequenceCommand = m_services.SequenceCommands->Create();
    m_sequenceCommand->Add(m_showFirst->Command());
    m_sequenceCommand->Add(HideStep());
    return true;
}

// Replaces the sequence and drops any earlier panel's subscriptions. A null or completed command
// leaves just the hide step.
void HideModuleOperation::AndShowPanelCommand(const UI::PanelCommandPtr& command) {
    m_sequenceCommand = m_services.SequenceCommands->Create();
    m_panelLoaded.Disconnect();
    m_panelDone.Disconnect();
    m_waitForPanel = false;
    auto show = std::dynamic_pointer_cast<UI::ShowPanelCommand>(command);
    if (!show || show->PanelLoaded()) {
        if (command && !command->IsCompleted()) {
            // The command runs already; the sequence only waits for its report.
            m_sequenceCommand->Add(m_services.ActionCommands->Create([command](std::function<void(bool)> done) {
                // The command may finish between the extension and this step, when its event would
                // be missed.
                if (command->IsCompleted()) {
                    done(true);
                    return;
                }
                auto connection = std::make_shared<platform::engine::Connection>();
                *connection = command->Completed().Subscribe([connection, done](ICommand&, bool result) {
                    connection->Disconnect();
                    done(result);
                });
            }));
        }
        m_sequenceCommand->Add(HideStep());
        return;
    }
    // Reports once, when the module has been hidden (not once more when the empty sequence starts).
    m_waitForPanel = true;
    m_panelArrived = false;
    std::weak_ptr<Operation> weak = weak_from_this();
    // Runs once, for whichever event comes first. If the panel loads before the end of the frame,
    // the module is hidden now, the result is stored and Start() reports it; if it loads later,
    // Start() has returned without reporting and Finish() is called here.
    auto arrive = [this, weak](bool result) {
        if (!weak.lock() || m_panelArrived) return;
        m_panelArrived = true;
        m_panelResult = result;
        m_panelLoaded.Disconnect();
        m_panelDone.Disconnect();
        HideTheModule();
        if (IsStarted()) Finish(result);
    };
    m_panelLoaded = show->PanelLoadedEvent().Subscribe([arrive] { arrive(true); });
    // A template that cannot be loaded never raises the event: the module still goes, and the operation ends.
    m_panelDone = show->Completed().Subscribe([arrive](ICommand&, bool result) {
        if (!result) arrive(false);
    });
}

void HideModuleOperation::Start() {
    if (m_waitForPanel) {
        if (m_panelArrived) Finish(m_panelResult);
        return;
    }
    m_completed = m_sequenceCommand->Completed().Subscribe([this](ICommand&, bool result) {
        m_completed.Disconnect();
        Finish(result);
    });
    m_sequenceCommand->Execute();
}

void HideModuleOperation::Finish(bool result) {
    // Guards against a second report, since both Start() and a panel's arrival can end the
    // operation.
    if (m_finished) return;
    m_finished = true;
    // A loading visual after the end of the operation must not hide a module shown again by then.
    m_loadingVisualShow.Disconnect();
    OnCompleted(result);
}

// ---- HideLoadingOperation ----

void HideLoadingOperation::Start() {
    std::weak_ptr<Operation> weak = weak_from_this();
    m_awaiter.Wait([this, weak] {
        if (!weak.lock()) return;
        // With the UI manager gone there is no panel to hide, and the operation still completes
        // with true.
        if (UI::UIManager* manager = m_uiManager.Get()) manager->HidePanel<LoadingPanel>();
        OnCompleted(true);
    });
}

std::shared_ptr<HideLoadingOperation> HideLoadingOperation::Factory::Create() const {
    ENGINE_CHECK_V(m_container, nullptr, "the hide-loading factory is used before it was injected");
    return std::make_shared<HideLoadingOperation>(m_container->Resolve<UI::UILoadingAwaiter>(),
                                                  m_container->Resolve<UI::UIManager>());
}

}  // namespace Tolmo::Modules
