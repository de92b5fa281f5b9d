/*
 * Builds the game's setup on a boot in a fixed order: types and layers, configuration and
 * installer, the game core, then panel templates and the shop. Options the caller left null are
 * filled from the asset catalogue, and the caller's scene hook is wrapped so that the main camera
 * exists before it runs. The setup owns the configuration and the installer, and the wrapped hook
 * writes the camera into it through a raw pointer, so the setup must still exist when the scene is
 * built.
 */
#include "game/GameInstallation.h"

#include "game/GameTypes.h"
#include "game/level/GameLayers.h"
#include "game/states/CustomSubLevelStartState.h"
#include "game/ui/CustomLosePanel.h"
#include "game/ui/UIPanels.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigFromCatalog.h"
#include "platform/camera/CameraBrain.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/remoteconfig/RemoteConfig.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/shop/ShopModule.h"

namespace Content::VaultrunContent {

namespace {

// A failure thrown as a std::exception is logged and answered with a default-constructed
// configuration, so the install goes on; other exception types pass through to the caller.
std::shared_ptr<GameConfig> LoadGameConfig() {
    try {
        return platform::assets::MakeConfig<GameConfig>(GameConfig::kAssetKey,
                                                        platform::assets::AssetSystem::Instance().Catalog(),
                                                        "The game configuration 'GameConfig'", "GameConfig");
    } catch (const std::exception& error) {
        platform::engine::Log::Error(std::string(error.what()) + "; the defaults are used");
        return std::make_shared<GameConfig>();
    }
}

}  // namespace

std::vector<Tolmo::GameCore::Gameplay::FlowStateNeeds> GameFlowStates() {
    std::vector<Tolmo::GameCore::Gameplay::FlowStateNeeds> states = Tolmo::GameCore::Gameplay::DefaultFlowStates();
    for (auto& state : states) {
        // Only the behaviour name is swapped; whatever else the framework lists for that state is
        // kept.
        if (state.behaviour == Tolmo::GameCore::Gameplay::SubLevelStartState::kClassName) {
            state.behaviour = CustomSubLevelStartState::kClassName;
        }
    }
    return states;
}

std::unique_ptr<GameSetup> InstallGame(Tolmo::Boot::GameBoot& boot, GameOptions options) {
    RegisterGameTypes();
    GameLayers::Apply();
    // The game's own loading screen (logo, icon and name), which the boot takes down when it ends.
    boot.Logo().m_useBrevantLoadings = true;
    auto setup = std::unique_ptr<GameSetup>(new GameSetup());
    setup->m_config = options.Config ? options.Config : LoadGameConfig();
    // The installer gets the object, not the shared pointer, so m_config is what keeps the
    // configuration alive.
    setup->m_installer.AddConfig<GameConfig, Tolmo::RemoteConfig::RemoteConfig>(*setup->m_config);
    setup->m_installer.m_playerReference = platform::assets::AssetReference(GameOptions::kPlayerKey);
    boot.AddConfigInstaller(setup->m_installer);

    Tolmo::GameCore::GameCoreOptions& core = options.Core;
    if (!core.Config) core.Config = Tolmo::GameCore::LoadGameCoreConfig(GameOptions::kCoreConfigKey);
    if (!core.FlowGraph) core.FlowGraph = Tolmo::GameCore::LoadFlowGraph(GameOptions::kFlowGraphKey);
    // The hook holds a plain pointer because ownership goes to the caller; returning the
    // unique_ptr does not move the object it points to.
    GameSetup* raw = setup.get();
    // Taken out before the member is assigned below, which would otherwise drop the caller's hook;
    // it may be empty, hence the check before the call.
    auto extend = std::move(core.ExtendScene);
    core.ExtendScene = [raw, extend](platform::engine::Scene scene, Tolmo::GameCore::GameCoreScene& parts) {
        auto& cameraObject = platform::engine::GameObject::Create("Main Camera");
        cameraObject.SetTag(platform::engine::Camera::kMainCameraTag);
        cameraObject.GetTransform().SetPosition({0, 6, -8});
        cameraObject.GetTransform().SetEulerAngles({25, 0, 0});
        auto& camera = cameraObject.AddComponent<platform::engine::Camera>();
        camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1});
        cameraObject.AddComponent<platform::camera::CameraBrain>().SetDefaultBlend(0.6f);
        raw->m_camera = &camera;
        if (extend) extend(scene, parts);
    };
    setup->m_core = &Tolmo::GameCore::InstallGameCore(boot, std::move(core));
    InstallGameUi();
    // After the framework's, so the game's lose panel takes the key.
    RegisterCustomLosePanelTemplate();
    // Before the boot reads the user record, which may hold the shop's items.
    Tolmo::Modules::Shop::InstallShop(boot.Project());
    return setup;
}

}  // namespace Content::VaultrunContent
