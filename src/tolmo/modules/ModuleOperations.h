// Showing and hiding a module as operations: commands that start at the end of the frame they were
// asked for (so the asker may still extend them) and then load, show or hide the module.
#pragma once

#include <memory>
#include <string>

#include "platform/di/DiContainer.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/boot/Command.h"
#include "tolmo/modules/BaseModule.h"

namespace Tolmo::Modules {

class ModulesContainer;
class ModulesLoader;

class Operation : public Boot::AbstractCommand {
public:
    // Waits for the end of the current frame, then Start().
    void Execute() override;

protected:
    virtual void Start() = 0;

private:
    platform::engine::Connection m_endOfFrame;
};

class ModuleOperation : public Operation {
public:
    ModuleOperation(ModulesLoader& loader, ModulesContainer& container) : m_loader(loader), m_container(container) {}

    bool IsCanShow(const std::string& moduleName, const BaseModule::ArgsPtr& args) const;

protected:
    // Loads the module when it is not loaded, then asks it for its assets.
    void LoadModule(const std::string& moduleName, const BaseModule::ArgsPtr& args, BaseModule::LoadCallback callback);

    ModulesLoader& m_loader;
    ModulesContainer& m_container;

private:
    std::shared_ptr<Boot::AbstractCommand> m_moduleLoader;
};

// Loads the module if needed, requests its assets and shows it. (The loading panel that covers this
// comes with the interface's message boards.)
class ShowModuleOperation final : public ModuleOperation {
public:
    ShowModuleOperation(ModulesLoader& loader, ModulesContainer& container, std::string moduleName,
                        BaseModule::ArgsPtr args)
        : ModuleOperation(loader, container), m_moduleName(std::move(moduleName)), m_args(std::move(args)) {}

    const std::string& ModuleName() const { return m_moduleName; }
    void DontHideLoading() { m_hideLoading = false; }
    std::string ToString() const override { return "ShowModuleOperation"; }
    // Runs the steps now, without waiting for the end of the frame (a hide operation chains it).
    void RunSteps() { Start(); }

protected:
    void Start() override;

private:
    std::string m_moduleName;
    BaseModule::ArgsPtr m_args;
    bool m_hideLoading = true;
};

// Hides the module and unloads it when its configuration says so. AndShowModule makes it show another
// module first.
class HideModuleOperation final : public ModuleOperation {
public:
    HideModuleOperation(ModulesLoader& loader, ModulesContainer& container, Module* hideModule)
        : ModuleOperation(loader, container), m_hideModule(hideModule) {}

    bool AndShowModule(const std::string& showModuleName, BaseModule::ArgsPtr args);
    std::string ToString() const override { return "HideModuleOperation"; }

protected:
    void Start() override;

private:
    void HideTheModule();

    platform::engine::Ref<Module> m_hideModule;
    std::shared_ptr<ShowModuleOperation> m_showFirst;
    platform::engine::Connection m_showFirstConnection;
};

class ShowModuleOperationFactory {
public:
    void Inject(platform::di::DiContainer& container);
    std::shared_ptr<ShowModuleOperation> Create(std::string moduleName, BaseModule::ArgsPtr args) const;

private:
    ModulesLoader* m_loader = nullptr;
    ModulesContainer* m_container = nullptr;
};

class HideModuleOperationFactory {
public:
    void Inject(platform::di::DiContainer& container);
    std::shared_ptr<HideModuleOperation> Create(Module* module) const;

private:
    ModulesLoader* m_loader = nullptr;
    ModulesContainer* m_container = nullptr;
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
