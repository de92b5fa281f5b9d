/*
 * Takes the application from its start scene to the main one while feeding a loading screen.
 * CoreLoader's coroutines run the splash, the waiters, the sub-loaders and the scene change
 * strictly in that order, checking each command once a frame until it completes.
 * AppSubLoadersController joins the sub-loaders' commands into one parallel command and averages
 * their progress, which the loader maps onto the last stretch of the bar. Both controllers are
 * injected and must be in place before Start launches the coroutine.
 */
#include "tolmo/boot/CoreLoader.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace Tolmo::Boot {

using platform::engine::Engine;
using platform::engine::NextFrame;
using platform::engine::Routine;

// ---- sub-loaders ----

void AppSubLoadersController::Inject(platform::di::DiContainer& container) {
    m_macroCommandsFactory = &container.Resolve<MacroCommandsFactory>();
    m_appSubLoaders = container.ResolveAll<IAppSubLoader>();
}

std::shared_ptr<AbstractCommand> AppSubLoadersController::GetLoader() {
    auto parallel = m_macroCommandsFactory->Create(MacroCommandType::Parallel);
    for (IAppSubLoader* subLoader : m_appSubLoaders) {
        auto command = subLoader->GetLoader();
        // A sub-loader without a command adds neither work nor a share of the progress average.
        if (!command) continue;
        parallel->Add(command);
        m_progresses.push_back(&subLoader->LoadingProgress());
    }
    // Subscribe after all are tracked, so each value is averaged over the full count.
    for (const auto* progress : m_progresses) {
        m_disposables.push_back(progress->Subscribe([this](float) { Recompute(); }));
    }
    return parallel;
}

void AppSubLoadersController::Recompute() {
    if (m_progresses.empty()) return;
    float sum = 0;
    // Each sub-loader weighs the same: three at 1, 0.5 and 0 give 0.333 + 0.167 + 0 = 0.5.
    for (const auto* progress : m_progresses) sum += progress->Value() / static_cast<float>(m_progresses.size());
    m_loadingProgress.SetValue(sum);
}

// GetLoader appends to both lists, so they are emptied here before it can be used for another run.
void AppSubLoadersController::Dispose() {
    m_disposables.clear();
    m_progresses.clear();
}

// ---- core loader ----

platform::engine::WorldValue<CoreLoader*, CoreLoader> CoreLoader::s_instance;

void CoreLoader::Inject(platform::di::DiContainer& container) {
    m_waitersController = &container.Resolve<IWaitersController>();
    m_appSubLoadersController = &container.Resolve<AppSubLoadersController>();
}

void CoreLoader::Start() {
    // A further CoreLoader, such as one from a reloaded start scene, removes its own object and
    // leaves the first one running.
    if (s_instance && s_instance != this) {
        Destroy(GetGameObject());
        return;
    }
    s_instance = this;
    Engine::Require().Scenes().DontDestroyOnLoad(GetGameObject());
    // Only the splash is optional; the start scene sets the others.
    ENGINE_CHECK(m_loadingScreenController, "CoreLoader has no loading screen; the boot cannot show its progress");
    ENGINE_CHECK(m_camera, "CoreLoader has no loading camera to switch off at the end of the boot");
    StartRoutine(LoadCoroutine());
}

void CoreLoader::OnDestroy() {
    // A duplicate destroyed by Start must not clear the pointer to the loader that is still in
    // charge.
    if (s_instance == this) s_instance = nullptr;
}

Routine CoreLoader::LoadCoroutine() {
    if (UseBrevantLoadings()) {
        if (m_splashScreenController) {
            m_splashScreenController->Initialize();
            while (m_splashScreenController->IsShow()) co_await NextFrame{};
            m_splashScreenController->DeInitialize();
        }
        m_loadingScreenController->Initialize(true);
    } else {
        if (m_splashScreenController) m_splashScreenController->DeInitialize();
        m_loadingScreenController->Initialize(false);
    }
    // Gives the loading screen one frame before the waiters start.
    co_await NextFrame{};
    co_await LoadApp();
}

Routine CoreLoader::LoadApp() {
    auto* screen = m_loadingScreenController;
    screen->ChangeProgress(0.25f);
    auto waiters = m_waitersController->GetWaitersLoader();
    // The command may complete inside this call; the loop below reads the flag, so it then passes
    // straight through.
    waiters->Execute();
    while (!waiters->IsCompleted()) co_await NextFrame{};

    screen->ChangeProgress(0.55f);
    auto subLoaders = m_appSubLoadersController->GetLoader();
    // Maps the average from 0..1 onto 0.55..1: an average of 0.5 shows 0.55 + 0.45 * 0.5 = 0.775.
    // Subscribing before Execute also catches progress made inside that call.
    platform::rx::Disposable progress = m_appSubLoadersController->LoadingProgress().Subscribe(
        [screen](float v) { screen->ChangeProgress(0.55f + 0.45f * v); });
    subLoaders->Execute();
    while (!subLoaders->IsCompleted()) co_await NextFrame{};

    // Both subscriptions end before the bar is set to 1, so a late progress value cannot pull it
    // back.
    m_appSubLoadersController->Dispose();
    progress.Dispose();
    co_await LoadingComplete();
}

Routine CoreLoader::LoadingComplete() {
    m_loadingScreenController->ChangeProgress(1.0f);
    auto& scenes = Engine::Require().Scenes();
    // With build scene 0 not loaded there is nothing to swap out, so loading ends in the scenes
    // already present.
    if (!scenes.GetSceneByBuildIndex(0).IsLoaded()) {
        HideLoading();
        co_return;
    }
    if (scenes.SceneCountInBuildSettings() == 1) co_return;
    if (!scenes.GetSceneByBuildIndex(1).IsLoaded()) {
        // Loading additively keeps scene 0 until scene 1 is confirmed; a failed load returns
        // before the unload below.
        auto load = scenes.LoadSceneAsync(1, platform::engine::LoadSceneMode::Additive);
        if (!load) co_return;
        co_await load;
        const auto main = scenes.GetSceneByBuildIndex(1);
        if (!main.IsLoaded() || !main.IsValid()) co_return;
    }
    if (auto unload = scenes.UnloadSceneAsync(0)) co_await unload;
    co_await NextFrame{};
    HideLoading();
}

void CoreLoader::HideLoading() {
    m_camera->SetActive(false);
    if (UseBrevantLoadings()) {
        m_loadingScreenController->EndProgress();
        m_loadingScreenController->DeInitialize();
    }
    // Set last, so code that sees it true finds the loading camera already off.
    m_finished = true;
}

}  // namespace Tolmo::Boot
