#include "tolmo/setup/GameBoot.h"

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "tolmo/firebase/FirebaseInstaller.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/mopub/MoPubAdManager.h"
#include "tolmo/privacy/IdfaController.h"
#include "tolmo/ua/AnalyticsInstallers.h"
#include "tolmo/util/AssetsProvider.h"

namespace Tolmo::Boot {

// The platform's services, as the engine provides them to every installer.
class GameBoot::PlatformInstaller final : public platform::di::Installer {
public:
    explicit PlatformInstaller(platform::store::IKeyValueStore& store) : m_store(store) {}
    void InstallBindings() override { Container().Bind<platform::store::IKeyValueStore>().FromInstance(m_store); }

private:
    platform::store::IKeyValueStore& m_store;
};

GameBoot::GameBoot(platform::store::IKeyValueStore& store)
    : m_world(platform::engine::Engine::Require().WeakHandle()),
      m_platform(std::make_unique<PlatformInstaller>(store)) {
    m_project.Lists().installers.push_back(m_platform.get());
    // Before the core loader's configuration is read: it names them.
    RegisterComponentInstallers();
    CoreLoadingInstaller::AddHookTo(m_project);
    Util::AssetsInstaller::AddHookTo(m_project);
    Modules::LoaderConfigs::AddHookTo(m_project);
}

void GameBoot::RegisterComponentInstallers() {
    Analytics::RegisterAnalyticsInstallers();
    Privacy::RegisterPrivacyInstallers();
    Firebase::FirebaseInstaller::Register();
    Ads::MoPubInstaller::Register();
}

// The game's objects go first, while the project-wide services they undo their work with still live
// (a scene's container is a child of the project's).
GameBoot::~GameBoot() {
    const auto world = m_world.lock();
    if (!world) return;  // the world took its objects down already
    m_teardownScope.emplace(**world);
    (*world)->Scenes().DestroyAll();
}

platform::engine::Engine& GameBoot::World() const {
    const auto world = m_world.lock();
    if (!world) throw std::logic_error("GameBoot: its world is gone");
    return **world;
}

void GameBoot::Start() {
    platform::engine::WorldScope scope(World());
    m_project.Install();
    auto& scenes = World().Scenes();
    scenes.SetBuildScenes({
        {"Start", [this](platform::engine::Scene) { m_parts = BuildStartScene(Container(), m_logo); }},
        {"Main",
         [this](platform::engine::Scene scene) {
             if (m_mainScene) m_mainScene(scene);
         }},
    });
    scenes.LoadScene(0);
}

bool GameBoot::IsFinished() const {
    return m_parts.loader && m_parts.loader->IsBootFinished();
}

}  // namespace Tolmo::Boot
