// The boot: splash (optional), loading screen, waiters, sub-loaders in parallel, main scene, start scene
// unloaded, loading hidden. Lives in the start scene and survives it.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/WorldValue.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/base/Command.h"
#include "tolmo/boot/LoadingScreen.h"
#include "tolmo/boot/Waiter.h"

namespace Tolmo::Boot {

// A boot sub-loader: its progress (0-1) and the command that does its work.
class IAppSubLoader {
public:
    virtual ~IAppSubLoader() = default;
    virtual const platform::rx::IReadOnlyReactiveProperty<float>& LoadingProgress() const = 0;
    virtual std::shared_ptr<AbstractCommand> GetLoader() = 0;
};

// Runs every sub-loader in parallel and averages their progress.
class AppSubLoadersController {
public:
    void Inject(platform::di::DiContainer& container);
    std::shared_ptr<AbstractCommand> GetLoader();
    const platform::rx::IReadOnlyReactiveProperty<float>& LoadingProgress() const { return m_loadingProgress; }
    void Dispose();

private:
    void Recompute();

    MacroCommandsFactory* m_macroCommandsFactory = nullptr;
    std::vector<IAppSubLoader*> m_appSubLoaders;
    platform::rx::ReactiveProperty<float> m_loadingProgress{0.0f};
    std::vector<platform::rx::Disposable> m_disposables;
    std::vector<const platform::rx::IReadOnlyReactiveProperty<float>*> m_progresses;
};

// The publisher-branding switch: splash, logo, icon and game name on the loading screen.
struct LoadingLogoConfig {
    bool m_useBrevantLoadings = false;
    bool UseBrevantLoadings() const { return m_useBrevantLoadings; }
};

class CoreLoader : public platform::engine::Component, public platform::assets::IInjectable {
public:
    // The running loader, one per world: each world boots once, and the value dies with its world.
    static platform::engine::WorldValue<CoreLoader*, CoreLoader> s_instance;

    // Editor-set.
    SplashScreenController* m_splashScreenController = nullptr;
    LoadingScreenController* m_loadingScreenController = nullptr;
    platform::engine::GameObject* m_camera = nullptr;
    LoadingLogoConfig* m_loadingLogoConfig = nullptr;

    void Inject(platform::di::DiContainer& container) override;

    bool UseBrevantLoadings() const { return m_loadingLogoConfig && m_loadingLogoConfig->UseBrevantLoadings(); }
    void SetUseBrevantLoadings(bool use) {
        if (m_loadingLogoConfig) m_loadingLogoConfig->m_useBrevantLoadings = use;
    }
    bool IsBootFinished() const { return m_finished; }

    void Start() override;
    void OnDestroy() override;

protected:
    virtual platform::engine::Routine LoadCoroutine();

private:
    platform::engine::Routine LoadApp();
    platform::engine::Routine LoadingComplete();
    void HideLoading();

    IWaitersController* m_waitersController = nullptr;
    AppSubLoadersController* m_appSubLoadersController = nullptr;
    bool m_finished = false;
};

}  // namespace Tolmo::Boot
