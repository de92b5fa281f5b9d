#include "tolmo/modules/ModulesAppSubLoader.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RoutineHost.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/modules/IModuleLoadingWaiter.h"
#include "tolmo/modules/ModulesController.h"

namespace Tolmo::Modules {

using platform::engine::NextFrame;
using platform::engine::Routine;

void PreloadAssetsCommand::Execute() {
    m_connection = m_provider.PreloadCompleted().Subscribe([this] {
        m_connection.Disconnect();
        OnCompleted(true);
    });
    m_provider.PreloadAssets();
}

void ModulesAppSubLoader::Inject(platform::di::DiContainer& container) {
    m_modulesController = &container.Resolve<ModulesController>();
    m_preloadFactory = &container.Resolve<PreloadAssetsCommand::Factory>();
    m_actionFactory = &container.Resolve<Boot::ActionCommand::Factory>();
}

std::shared_ptr<Boot::AbstractCommand> ModulesAppSubLoader::GetLoader() {
    return m_actionFactory->Create([this](std::function<void(bool)> callback) {
        m_callback = std::move(callback);
        platform::engine::Application::SetTargetFrameRate(60);
        // The sub-loader is a service, not a component: its per-frame routine runs on a host object that
        // lives as long as the boot needs it.
        if (!m_host) {
            m_host = &platform::engine::GameObject::Create("ModulesAppSubLoader");
            platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(*m_host);
            m_host->AddComponent<platform::engine::RoutineHost>();
        }
        m_host->GetComponent<platform::engine::RoutineHost>()->StartRoutine(Load());
    });
}

Routine ModulesAppSubLoader::Load() {
    m_loadingProgress.SetValue(0.45f);
    auto preload = m_preloadFactory->Create();
    preload->Execute();
    while (!preload->IsCompleted()) co_await NextFrame{};
    m_loadingProgress.SetValue(0.75f);

    auto modules = m_modulesController->GetModulesLoader(true);
    modules->Execute();
    while (!modules->IsCompleted()) co_await NextFrame{};

    for (auto* waiter : m_modulesController->Container().GetModulesRealisation<IModuleLoadingWaiter>()) {
        while (waiter->NeedWaitLoadingScreen()) co_await NextFrame{};
    }

    m_loadingProgress.SetValue(0.95f);
    if (const LoadingModuleConfig* main = m_modulesController->MainModuleConfig()) {
        m_modulesController->TryShowModule(main->Name());
    }
    auto& scenes = platform::engine::Engine::Require().Scenes();
    if (scenes.GetSceneByBuildIndex(0).IsLoaded() && scenes.SceneCount() >= 2) {
        if (auto unload = scenes.UnloadSceneAsync(0)) co_await unload;
    }
    m_loadingProgress.SetValue(1.0f);
    if (auto callback = m_callback) callback(true);
}

}  // namespace Tolmo::Modules
