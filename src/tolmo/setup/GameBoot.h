// Puts a game together the way the engine would at start: the project-wide container from its installers
// (core installers first, configuration installers by order), the build's scenes — the start scene with the
// core loader at index 0, the main scene at index 1 — and the start scene loaded, which starts the boot.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/di/Installer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/boot/CoreInstaller.h"
#include "tolmo/boot/StartScene.h"

namespace Tolmo::Boot {

class GameBoot {
public:
    // Belongs to the current world (needs one), which it reaches again for Start and its teardown. The
    // store must outlive the boot.
    explicit GameBoot(platform::store::IKeyValueStore& store);
    ~GameBoot();

    ProjectContext& Project() { return m_project; }
    platform::di::DiContainer& Container() { return m_project.Container(); }
    LoadingLogoConfig& Logo() { return m_logo; }
    // Installers of the game, installed after the core ones; not owned.
    void AddInstaller(platform::di::InstallerBase& installer) { m_project.Lists().installers.push_back(&installer); }
    // Installed with the content's component installers, by order (0 when it has none).
    void AddComponentInstaller(platform::di::ComponentInstaller& installer) {
        m_project.Lists().componentInstallers.push_back(&installer);
    }
    void AddConfigInstaller(platform::di::ConfigInstaller& installer) {
        m_project.Lists().configInstallers.push_back(&installer);
    }
    // What the main scene holds; empty by default.
    void SetMainScene(std::function<void(platform::engine::Scene)> build) { m_mainScene = std::move(build); }

    // Names the framework's component installers in their registry, as content lists them. Idempotent.
    static void RegisterComponentInstallers();

    // Installs the project container, sets the build's scenes and loads the start scene.
    void Start();
    bool IsFinished() const;
    const StartSceneParts& StartScene() const { return m_parts; }

private:
    class PlatformInstaller;

    platform::engine::Engine& World() const;

    // First, so it is the last to go: everything below is taken down inside its own world.
    std::optional<platform::engine::WorldScope> m_teardownScope;
    std::weak_ptr<platform::engine::Engine*> m_world;
    ProjectContext m_project;
    std::unique_ptr<PlatformInstaller> m_platform;
    LoadingLogoConfig m_logo;
    std::function<void(platform::engine::Scene)> m_mainScene;
    StartSceneParts m_parts;
};

}  // namespace Tolmo::Boot
