// Puts the runner on a boot: the game's types, its installer (configuration, player, signals), the game
// core with the game's flow graph, the game's panel registry and panel templates, and the main scene's camera.
//
//   Tolmo::Boot::GameBoot boot(store);
//   auto game = Content::VaultrunContent::InstallGame(boot);   // after the asset catalogue is loaded
//   boot.Start();
#pragma once

#include <memory>
#include <vector>

#include "game/level/GameInstaller.h"
#include "game/model/GameConfig.h"
#include "platform/engine/EngineFwd.h"
#include "tolmo/flow/gameplay/FlowGraphCheck.h"
#include "tolmo/setup/GameCoreInstallation.h"
#include "tolmo/setup/SetupFwd.h"

namespace Content::VaultrunContent {

struct GameOptions {
    static constexpr const char* kFlowGraphKey = "VaultrunFlow";
    static constexpr const char* kPlayerKey = "Player";
    // The game's flow switches: the framework's, with the level shown behind the menu, so the player's look
    // loads while it stands at the spawn point.
    static constexpr const char* kCoreConfigKey = "VaultrunCoreConfig";

    // Null: made from the catalogue's "GameConfig" (defaults, with an error line, when it has none).
    std::shared_ptr<GameConfig> Config;
    // The game core's options; a flow graph or configuration left null is the catalogue's kFlowGraphKey or
    // kCoreConfigKey.
    Tolmo::GameCore::GameCoreOptions Core;
};

class GameSetup {
public:
    GameConfig& Config() const { return *m_config; }
    GameInstaller& Installer() { return m_installer; }
    Tolmo::GameCore::GameCoreSetup& Core() const { return *m_core; }
    // The main scene's camera once the scene is built; null before.
    platform::engine::Camera* MainCamera() const { return m_camera.Get(); }

private:
    friend std::unique_ptr<GameSetup> InstallGame(Tolmo::Boot::GameBoot& boot, GameOptions options);

    std::shared_ptr<GameConfig> m_config;
    GameInstaller m_installer;
    Tolmo::GameCore::GameCoreSetup* m_core = nullptr;
    platform::engine::Ref<platform::engine::Camera> m_camera;
};

// What the game's states need of its flow graph: the framework's, with the game's sub-level start state.
std::vector<Tolmo::GameCore::Gameplay::FlowStateNeeds> GameFlowStates();

// The setup must live as long as the boot. Call once per boot, before Start.
std::unique_ptr<GameSetup> InstallGame(Tolmo::Boot::GameBoot& boot, GameOptions options = {});

}  // namespace Content::VaultrunContent
