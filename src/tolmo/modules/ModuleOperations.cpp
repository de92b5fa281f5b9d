#include "tolmo/modules/ModuleOperations.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tolmo/modules/ModulesContainer.h"
#include "tolmo/modules/ModulesLoader.h"

namespace Tolmo::Modules {

void Operation::Execute() {
    m_endOfFrame =
        platform::engine::Engine::Require().AddPhaseCallback(platform::engine::EnginePhase::EndOfFrame, [this] {
            m_endOfFrame.Disconnect();
            Start();
        });
}

bool ModuleOperation::IsCanShow(const std::string& moduleName, const BaseModule::ArgsPtr& args) const {
    const LoadingModuleConfig* config = m_loader.GetLoadModuleConfig(moduleName);
    return config && config->IsCanShow(args.get());
}

void ModuleOperation::LoadModule(const std::string& moduleName, const BaseModule::ArgsPtr& args,
                                 BaseModule::LoadCallback callback) {
    auto requestAssets = [this, moduleName, args, callback = std::move(callback)](const LoadingModuleConfig*) {
        Module* module = m_container.TryGetModule(moduleName);
        if (!module) {
            platform::engine::Log::Error("Module '" + moduleName + "' not found");
            OnCompleted(false);
            return;
        }
        module->LoadAssets(args, callback);
    };
    if (m_container.TryGetModule(moduleName)) {
        requestAssets(nullptr);
        return;
    }
    m_moduleLoader = m_loader.GetModuleLoader(moduleName, requestAssets);
    if (!m_moduleLoader) {
        requestAssets(nullptr);
        return;
    }
    m_moduleLoader->Execute();
}

void ShowModuleOperation::Start() {
    LoadModule(m_moduleName, m_args, [this](bool result, BaseModule& part) {
        if (!result || !IsCanShow(m_moduleName, m_args)) {
            OnCompleted(false);
            return;
        }
        part.Show({});
        OnCompleted(true);
    });
}

bool HideModuleOperation::AndShowModule(const std::string& showModuleName, BaseModule::ArgsPtr args) {
    if (!IsCanShow(showModuleName, args)) return false;
    m_showFirst = std::make_shared<ShowModuleOperation>(m_loader, m_container, showModuleName, std::move(args));
    return true;
}

void HideModuleOperation::Start() {
    if (!m_showFirst) {
        HideTheModule();
        OnCompleted(true);
        return;
    }
    // The new module is shown first; the old one goes once it is up (or could not come up).
    m_showFirstConnection = m_showFirst->Completed().Subscribe([this](Boot::ICommand&, bool result) {
        HideTheModule();
        OnCompleted(result);
    });
    m_showFirst->RunSteps();
}

void HideModuleOperation::HideTheModule() {
    Module* module = m_hideModule.Get();
    if (!module || !module->IsShowed().Value()) return;
    module->Hide();
    m_loader.TryUnloadModule(*module);
}

void ShowModuleOperationFactory::Inject(platform::di::DiContainer& container) {
    m_loader = &container.Resolve<ModulesLoader>();
    m_container = &container.Resolve<ModulesContainer>();
}

std::shared_ptr<ShowModuleOperation> ShowModuleOperationFactory::Create(std::string moduleName,
                                                                        BaseModule::ArgsPtr args) const {
    return std::make_shared<ShowModuleOperation>(*m_loader, *m_container, std::move(moduleName), std::move(args));
}

void HideModuleOperationFactory::Inject(platform::di::DiContainer& container) {
    m_loader = &container.Resolve<ModulesLoader>();
    m_container = &container.Resolve<ModulesContainer>();
}

std::shared_ptr<HideModuleOperation> HideModuleOperationFactory::Create(Module* module) const {
    return std::make_shared<HideModuleOperation>(*m_loader, *m_container, module);
}

}  // namespace Tolmo::Modules
