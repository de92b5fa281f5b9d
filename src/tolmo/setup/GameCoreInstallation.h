// Puts the framework's default game flow on a boot: the game-core module (its configuration, installer
// and scene, loaded at start and shown after boot), the interface's manager, and the main scene holding
// the flow graph's state machine, the game-core module, the level loader and the level root.
//
//   Tolmo::Boot::GameBoot boot(store);
//   Tolmo::GameCore::InstallGameCore(boot);   // after the asset catalogue is loaded
//   boot.Start();
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Scene.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/modules/LoadingModuleConfig.h"
#include "tolmo/modules/ModulesFwd.h"
#include "tolmo/setup/SetupFwd.h"
#include "tolmo/ui/UIInstaller.h"

namespace Tolmo::GameCore {

// The parts of the main scene, once it is built.
struct GameCoreScene {
    Modules::SceneContext* Context = nullptr;
    platform::engine::Animator* StateMachine = nullptr;
    Main::GameCoreModule* Module = nullptr;
    Level::LevelLoader* LevelLoader = nullptr;
    platform::engine::Transform* LevelRoot = nullptr;
    Level::LevelInfo* LevelObject = nullptr;
};

struct GameCoreOptions {
    static constexpr const char* kMainSceneName = "Main";
    static constexpr const char* kFlowGraphKey = "GameFlow";
    static constexpr const char* kConfigKey = "GameCoreConfig";

    // Null: made from the catalogue's entry kConfigKey (a default configuration, with an error line, when
    // the catalogue has none).
    std::shared_ptr<Configs::GameCoreConfig> Config;
    // Null: read from the catalogue's entry kFlowGraphKey (the `*.anim.json` document).
    std::shared_ptr<const platform::engine::AnimatorController> FlowGraph;
    // Run after the framework's parts are made, while the main scene is being built (game content).
    std::function<void(platform::engine::Scene, GameCoreScene&)> ExtendScene;
};

class GameCoreSetup {
public:
    GameCoreSetup();
    ~GameCoreSetup();

    Configs::GameCoreConfig& Config() const { return *m_config; }
    Modules::LoadingModuleConfig& ModuleConfig() { return m_moduleConfig; }
    Tolmo::UI::UIInstaller& UiInstaller() { return m_uiInstaller; }
    const std::shared_ptr<const platform::engine::AnimatorController>& FlowGraph() const { return m_flowGraph; }
    const GameCoreScene& Scene() const { return m_scene; }

private:
    friend GameCoreSetup& InstallGameCore(Boot::GameBoot& boot, GameCoreOptions options);
    void BuildScene(platform::engine::Scene scene, platform::di::DiContainer& project);

    std::shared_ptr<Configs::GameCoreConfig> m_config;
    std::shared_ptr<const platform::engine::AnimatorController> m_flowGraph;
    std::unique_ptr<Main::Installer> m_installer;
    Modules::LoadingModuleConfig m_moduleConfig;
    Tolmo::UI::UIInstaller m_uiInstaller;
    std::function<void(platform::engine::Scene, GameCoreScene&)> m_extendScene;
    GameCoreScene m_scene;
};

// The flow's names for content: the game states (graph behaviours), GameCoreConfig and the level tables
// (config types) and "LevelInfo" (template component). Idempotent; InstallGameCore runs it.
void RegisterGameCoreTypes();

// The setup lives as long as the boot. Call it once per boot, before Start, with the catalogue loaded (the
// menu's template is registered in it).
GameCoreSetup& InstallGameCore(Boot::GameBoot& boot, GameCoreOptions options = {});

// The catalogue's flow graph or configuration, read now; null (with an error line naming the key) when
// it is missing or broken.
std::shared_ptr<const platform::engine::AnimatorController> LoadFlowGraph(const std::string& key);
std::shared_ptr<Configs::GameCoreConfig> LoadGameCoreConfig(const std::string& key);

}  // namespace Tolmo::GameCore
