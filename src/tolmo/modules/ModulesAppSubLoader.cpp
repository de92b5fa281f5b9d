/*
 * Runs the modules' share of the boot behind a single command. Executing the command from
 * GetLoader calls Load, which keeps the callback, prepares language and frame rate, and starts
 * LoadRoutine on a host object that survives scene changes. The routine takes its stages strictly
 * in turn, polling each command once a frame, and publishes progress as 0.45, 0.75, 0.95 and 1.0
 * before it calls the callback. Inject must have run first, since the controller and the factories
 * are plain pointers until then.
 */
#include "tolmo/modules/ModulesAppSubLoader.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RoutineHost.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/LocalizationManager.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/modules/IModuleLoadingWaiter.h"
#include "tolmo/modules/ModulesController.h"

namespace Tolmo::Modules {

void PreloadAssetsCommand::Factory::Inject(platform::di::DiContainer& container) {
    m_provider = &container.Resolve<Util::AssetsProvider>();
}

using platform::engine::NextFrame;
using platform::engine::Routine;

void PreloadAssetsCommand::Execute() {
    // Subscribing comes before the request, so a provider that finishes inside PreloadAssets is
    // still heard. The handler disconnects first, which keeps a later preload from completing this
    // command again.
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
    // The command holds a bare pointer to this sub-loader, which must therefore outlive it.
    return m_actionFactory->Create([this](std::function<void(bool)> callback) { Load(std::move(callback)); });
}

void ModulesAppSubLoader::InitLocalization() {
    auto& localization = platform::l10n::LocalizationManager::Instance();
    if (!localization.HasSource(kLanguageParamsSource)) {
        localization.AddSource(std::make_shared<platform::l10n::LanguageSource>(kLanguageParamsSource));
    }
    localization.UpdateSources();
    std::string language = localization.GetSupportedLanguage(platform::engine::Device::SystemLanguage());
    if (language.empty()) language = kFallbackLanguage;
    localization.SetCurrentLanguage(language);
}

void ModulesAppSubLoader::Load(std::function<void(bool)> callback) {
    m_callback = std::move(callback);
    InitLocalization();
    platform::engine::QualitySettings::SetVSyncCount(0);
    platform::engine::Application::SetTargetFrameRate(60);
    // The sub-loader is a service, not a component: its per-frame routine runs on a host object that
    // lives as long as the boot needs it.
    if (!m_host) {
        auto& host = platform::engine::GameObject::Create("ModulesAppSubLoader");
        platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(host);
        host.AddComponent<platform::engine::RoutineHost>();
        m_host = &host;
    }
    m_host->GetComponent<platform::engine::RoutineHost>()->StartRoutine(LoadRoutine());
}

Routine ModulesAppSubLoader::LoadRoutine() {
    m_loadingProgress.SetValue(0.45f);
    auto preload = m_preloadFactory->Create();
    preload->Execute();
    while (!preload->IsCompleted()) co_await NextFrame{};
    m_loadingProgress.SetValue(0.75f);

    // The loop below looks at completion and not at the result, so a failed module load does not
    // stop the boot here.
    auto modules = m_modulesController->GetModulesLoader(true);
    modules->Execute();
    while (!modules->IsCompleted()) co_await NextFrame{};

    // Held weakly: a module may be unloaded while the boot waits for it.
    std::vector<platform::engine::Ref<Module>> waiters;
    // The waiters are gathered before any waiting, because the list of records may change between
    // frames and must not be iterated across a co_await.
    for (const auto& record : m_modulesController->Container().Containers()) {
        if (dynamic_cast<IModuleLoadingWaiter*>(record.Module.Get())) waiters.emplace_back(record.Module.Get());
    }
    for (const auto& module : waiters) {
        // The cast is repeated after every frame: a module destroyed meanwhile reads as null,
        // which ends its wait.
        while (auto* waiter = dynamic_cast<IModuleLoadingWaiter*>(module.Get())) {
            if (!waiter->NeedWaitLoadingScreen()) break;
            co_await NextFrame{};
        }
    }

    m_loadingProgress.SetValue(0.95f);
    if (const LoadingModuleConfig* main = m_modulesController->MainModuleConfig()) {
        m_modulesController->TryShowModule(main->Name());
    }
    auto& scenes = platform::engine::Engine::Require().Scenes();
    // The first scene of the build goes only when another one is loaded beside it; with a scene
    // count of 1 it stays.
    if (scenes.GetSceneByBuildIndex(0).IsLoaded() && scenes.SceneCount() >= 2) {
        if (auto unload = scenes.UnloadSceneAsync(0)) co_await unload;
    }
    m_loadingProgress.SetValue(1.0f);
    // A copy is called, so a callback that starts another Load can replace m_callback without
    // destroying the function being run.
    if (auto callback = m_callback) callback(true);
}

}  // namespace Tolmo::Modules
