// Showing and hiding a module as operations: commands that start at the end of the frame they were asked
// for (so the asker may still extend them). A show covers the screen with the loading panel, loads the
// module if needed, asks for its assets, waits until the loading panel may go and shows the module. A hide
// hides (and unloads) the module, or first shows another module or a panel when extended. Operations are
// not queued against each other: two asked for in one frame start together and run side by side.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/di/DiFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/base/Command.h"
#include "tolmo/modules/BaseModule.h"
#include "tolmo/modules/ModulesFwd.h"
#include "tolmo/ui/PanelCommands.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::Modules {

class ModulesContainer;
class ModulesLoader;

class Operation : public Boot::AbstractCommand, public std::enable_shared_from_this<Operation> {
public:
    // Waits until the end of the current frame, then Start().
    void Execute() override;
    bool IsStarted() const { return m_started; }

protected:
    virtual void Start() = 0;

private:
    platform::engine::Connection m_endOfFrame;
    bool m_started = false;
};

// What a module operation is given by its factory.
struct ModuleOperationServices {
    ModulesLoader* Loader = nullptr;
    ModulesContainer* Container = nullptr;
    Boot::ActionCommand::Factory* ActionCommands = nullptr;
    Boot::SequenceCommand::Factory* SequenceCommands = nullptr;
    UI::UIManager* UiManager = nullptr;
    UI::UILoadingAwaiter* LoadingAwaiter = nullptr;
    platform::di::DiContainer* Project = nullptr;

    void Inject(platform::di::DiContainer& container);
    // The services with the interface's two, which an operation needs and a boot without operations
    // does without: resolved (required) when an operation is made.
    ModuleOperationServices WithInterface() const;
};

class ModuleOperation : public Operation {
public:
    explicit ModuleOperation(const ModuleOperationServices& services) : m_services(services) {}

    // A configuration of that name exists and its validator accepts the arguments.
    bool IsCanShow(const std::string& moduleName, const BaseModule::ArgsPtr& args) const;

protected:
    // Loads the module when it is not loaded, then asks it for its assets; `callback` gets the result and the
    // module. A module that is still not there after the load is an error: the callback hears false.
    void LoadModule(const std::string& moduleName, const BaseModule::ArgsPtr& args,
                    std::function<void(bool result, Module* module)> callback);

    ModuleOperationServices m_services;
};

class ShowModuleOperation final : public ModuleOperation {
public:
    ShowModuleOperation(const ModuleOperationServices& services, std::string moduleName, BaseModule::ArgsPtr args);

    const std::string& ModuleName() const { return m_moduleName; }
    // The operation's steps (loading panel up, module loaded and its assets ready, loading panel down, module
    // shown).
    std::shared_ptr<Boot::SequenceCommand> Command() const { return m_sequenceCommand; }
    // Keeps the loading panel up after the show.
    void DontHideLoading() { m_hideLoading = false; }
    std::string ToString() const override { return "ShowModuleOperation"; }

protected:
    void Start() override;

private:
    std::string m_moduleName;
    BaseModule::ArgsPtr m_args;
    std::shared_ptr<Boot::SequenceCommand> m_sequenceCommand;
    platform::engine::Ref<Module> m_module;
    bool m_hideLoading = true;
    platform::engine::Connection m_completed;
};

// Hides the module and unloads it when its configuration says so. Hidden earlier, too, as soon as the
// loading visual covers the screen while the operation runs.
class HideModuleOperation final : public ModuleOperation {
public:
    HideModuleOperation(const ModuleOperationServices& services, Module* hideModule);

    // The two extensions below belong between the operation's request and its start (the hide signal's
    // subscribers): on a started operation they would never run, so they are a checked failure there.

    // Shows that module first (its steps run inside this operation) and hides the old one at the end; false,
    // changing nothing, when it may not be shown.
    bool AndShowModule(const std::string& showModuleName, BaseModule::ArgsPtr args);
    // Shows a panel of class T (asked for at once) and hides the module once the panel's template has loaded;
    // false, asking for nothing, once the operation has started.
    template <class T>
    bool AndShowPanel(UI::UIPanelDataPtr data = {}, platform::di::DiContainer* injectContainer = nullptr,
                      UI::UIManager::Action showAction = {}, bool showInstance = false) {
        if (!CanExtend("AndShowPanel")) return false;
        AndShowPanelCommand(
            m_services.UiManager->ShowPanel<T>(std::move(data), injectContainer, std::move(showAction), showInstance));
        return true;
    }
    std::string ToString() const override { return "HideModuleOperation"; }
    Module* HiddenModule() const { return m_hideModule.Get(); }

protected:
    void Start() override;

private:
    bool CanExtend(const char* extension) const;
    void AndShowPanelCommand(const UI::PanelCommandPtr& command);
    std::shared_ptr<Boot::ActionCommand> HideStep();
    void HideTheModule();
    void Finish(bool result);

    platform::engine::Ref<Module> m_hideModule;
    std::shared_ptr<Boot::SequenceCommand> m_sequenceCommand;
    std::shared_ptr<ShowModuleOperation> m_showFirst;
    platform::engine::Connection m_loadingVisualShow;
    platform::engine::Connection m_completed;
    platform::engine::Connection m_panelLoaded;
    platform::engine::Connection m_panelDone;
    // An AndShowPanel whose template is still loading: the operation reports once the module is hidden.
    bool m_waitForPanel = false;
    bool m_panelArrived = false;
    bool m_panelResult = true;
    bool m_finished = false;
};

// Waits until the loading panel may go and hides it (the result screen uses it when its first panel is up).
class HideLoadingOperation final : public Operation {
public:
    HideLoadingOperation(UI::UILoadingAwaiter& awaiter, UI::UIManager& uiManager)
        : m_awaiter(awaiter), m_uiManager(&uiManager) {}
    std::string ToString() const override { return "HideLoadingOperation"; }

    class Factory {
    public:
        void Inject(platform::di::DiContainer& container) { m_container = &container; }
        std::shared_ptr<HideLoadingOperation> Create() const;

    private:
        platform::di::DiContainer* m_container = nullptr;
    };

protected:
    void Start() override;

private:
    UI::UILoadingAwaiter& m_awaiter;
    platform::engine::Ref<UI::UIManager> m_uiManager;
};

class ShowModuleOperationFactory {
public:
    void Inject(platform::di::DiContainer& container) { m_services.Inject(container); }
    std::shared_ptr<ShowModuleOperation> Create(std::string moduleName, BaseModule::ArgsPtr args) const {
        return std::make_shared<ShowModuleOperation>(m_services.WithInterface(), std::move(moduleName),
                                                     std::move(args));
    }

private:
    ModuleOperationServices m_services;
};

class HideModuleOperationFactory {
public:
    void Inject(platform::di::DiContainer& container) { m_services.Inject(container); }
    std::shared_ptr<HideModuleOperation> Create(Module* module) const {
        return std::make_shared<HideModuleOperation>(m_services.WithInterface(), module);
    }

private:
    ModuleOperationServices m_services;
};

// Fired by the controller right after it has made and executed an operation, before the operation starts.
struct ShowModuleSignal {
    std::shared_ptr<ShowModuleOperation> Operation;
    std::string ModuleName;
};
struct HideModuleSignal {
    std::shared_ptr<HideModuleOperation> Operation;
    std::string ModuleName;
};

}  // namespace Tolmo::Modules
