/*
 * Prepares the game core and hooks it into the boot. InstallGameCore registers types and panel
 * templates, takes its data from the options or else the asset catalogue, and describes the core
 * as a loading module. The rest is deferred: a pre-install hook lists the module with the boot's
 * loader, and the main scene callback runs BuildScene. Both callbacks share ownership of one
 * setup, which keeps alive the installers and module configuration that others hold by raw
 * pointer. It has to be called before GameBoot::Start, which installs the project and loads the
 * first scene.
 */
#include "tolmo/setup/GameCoreInstallation.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tolmo/flow/gameplay/GameStates.h"
#include "tolmo/flow/level/LevelInfo.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/GameCoreModule.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/modules/SceneContext.h"
#include "tolmo/remoteconfig/RemoteConfig.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/result/ResultScreenTemplates.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/rewards/RewardsResources.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/setup/GameCoreInstaller.h"

namespace Tolmo::GameCore {

using platform::engine::GameObject;
using platform::engine::Log;

namespace {

// The document of a catalogue entry: inline data, or its file under the content root.
std::optional<nlohmann::json> ReadDocument(const std::string& key) {
    const auto& catalog = platform::assets::AssetSystem::Instance().Catalog();
    const platform::assets::AssetEntry* entry = catalog.Find(key);
    if (!entry) {
        Log::Error("The asset catalogue has no '" + key + "'");
        return std::nullopt;
    }
    if (entry->source == platform::assets::AssetSource::Inline) return entry->data;
    const auto path = catalog.ResolvePath(*entry);
    // Without a resolved path the stream is opened on an empty one and fails, so both cases end in
    // the same error below.
    std::ifstream file(path ? *path : std::filesystem::path(), std::ios::binary);
    if (!path || !file) {
        Log::Error("Cannot read the asset '" + key + "'");
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    try {
        // An empty file is not valid JSON either: parse throws, and the caller gets nullopt as for
        // a missing asset.
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& error) {
        Log::Error("The asset '" + key + "' is not JSON: " + error.what());
        return std::nullopt;
    }
}

}  // namespace

std::shared_ptr<const platform::engine::AnimatorController> LoadFlowGraph(const std::string& key) {
    auto document = ReadDocument(key);
    // Null leaves the game without a flow graph; BuildScene logs that and still builds the scene.
    if (!document) return nullptr;
    auto result = platform::engine::AnimatorController::FromJson(*document, key);
    return result.controller;
}

std::shared_ptr<Configs::GameCoreConfig> LoadGameCoreConfig(const std::string& key) {
    auto document = ReadDocument(key);
    if (!document) return nullptr;
    try {
        return Configs::GameCoreConfig::FromJson(*document);
    } catch (const std::exception& error) {
        Log::Error("The game core configuration '" + key + "' is unusable: " + error.what());
        return nullptr;
    }
}

std::shared_ptr<ResultScreen::LevelMultipliersConfig> LoadLevelMultipliersConfig(const std::string& key) {
    // The table is optional, so its absence is settled quietly here; ReadDocument would log an
    // error for a key the catalogue does not have.
    if (!platform::assets::AssetSystem::Instance().Catalog().Find(key)) return nullptr;
    auto document = ReadDocument(key);
    if (!document) return nullptr;
    try {
        return ResultScreen::LevelMultipliersConfig::FromJson(*document);
    } catch (const std::exception& error) {
        Log::Error("The multiplier table '" + key + "' is unusable: " + error.what());
        return nullptr;
    }
}

GameCoreSetup::GameCoreSetup() : m_installer(std::make_unique<Main::Installer>()) {}
GameCoreSetup::~GameCoreSetup() = default;

void RegisterGameCoreTypes() {
    Gameplay::RegisterGameStates();
    Configs::GameCoreConfig::RegisterConfigTypes();
    ResultScreen::LevelMultipliersConfig::RegisterConfigTypes();
    Rewards::RewardsResources::RegisterConfigTypes();
    // The factory ignores the JSON it is given: a LevelInfo made from content starts with its
    // default values.
    platform::assets::ComponentFactoryRegistry::Register(
        "LevelInfo", [](GameObject& object, const nlohmann::json&) { object.AddComponent<Level::LevelInfo>(); });
}

GameCoreSetup& InstallGameCore(Boot::GameBoot& boot, GameCoreOptions options) {
    RegisterGameCoreTypes();
    UI::Panels::RegisterMenuPanelTemplate();
    ::Modules::Core::Modules::Scripts::UI::Panels::RegisterCoinsPanelTemplate();
    ResultScreen::UI::Panels::RegisterResultScreenPanelTemplates();

    // Shared because the hook and the scene callback below each keep a copy. The reference
    // returned at the end stays valid as long as the boot holds one of them.
    auto setup = std::make_shared<GameCoreSetup>();
    // A value given in the options wins and the catalogue is not read at all. The flow graph and
    // the multipliers follow the same rule.
    setup->m_config = options.Config ? options.Config : LoadGameCoreConfig(GameCoreOptions::kConfigKey);
    // From here on the configuration is never null, which the dereference in AddConfig relies on.
    // The multipliers have no such default, hence the test before they are added.
    if (!setup->m_config) setup->m_config = std::make_shared<Configs::GameCoreConfig>();
    setup->m_flowGraph = options.FlowGraph ? options.FlowGraph : LoadFlowGraph(GameCoreOptions::kFlowGraphKey);
    setup->m_extendScene = std::move(options.ExtendScene);
    setup->m_multipliers = options.Multipliers
                               ? options.Multipliers
                               : LoadLevelMultipliersConfig(ResultScreen::LevelMultipliersConfig::kAssetKey);

    Modules::LoadingModuleConfig& module = setup->m_moduleConfig;
    module.m_name = std::string(Main::GameCoreModule::kTypeName);
    // Loaded with the boot and kept: the game core is never unloaded when hidden.
    module.m_loadMode = Modules::LoadingModuleConfig::Mode::LoadOnStart;
    module.m_scenes = {{platform::engine::LoadSceneMode::Additive, GameCoreOptions::kMainSceneName}};
    module.m_installer = setup->m_installer.get();
    module.AddConfig<Configs::GameCoreConfig>(*setup->m_config);
    if (setup->m_multipliers) {
        module.AddConfig<ResultScreen::LevelMultipliersConfig, RemoteConfig::RemoteConfig>(*setup->m_multipliers);
    }

    boot.AddInstaller(setup->m_uiInstaller);
    // The loader is looked up when the hook runs, not now. GameBoot's constructor has already
    // added the LoaderConfigs hook by the time this one can be added.
    boot.Project().AddPreInstallHook([setup](Boot::InstallerLists& lists) {
        Modules::LoaderConfigs* loader = Modules::LoaderConfigs::Find(lists);
        if (!loader) {
            Log::Error("InstallGameCore: the boot has no LoaderConfigs; the game core is not installed");
            return;
        }
        loader->m_configs.push_back(&setup->m_moduleConfig);
        // A main module chosen earlier is kept; the game core takes the role only when it is
        // vacant.
        if (!loader->MainModuleConfig()) loader->SetMainModuleConfig(&setup->m_moduleConfig);
    });
    platform::di::DiContainer& project = boot.Container();
    // The container is captured by reference. It belongs to the same boot that stores this
    // callback, so the callback does not outlive it.
    boot.SetMainScene([setup, &project](platform::engine::Scene scene) { setup->BuildScene(scene, project); });
    return *setup;
}

// Builds the main scene in a fixed order: context, game core with its state machine, level loader
// with its two children, then the loader's binding and the extension.
void GameCoreSetup::BuildScene(platform::engine::Scene scene, platform::di::DiContainer& project) {
    GameCoreScene parts;
    // First, so its Awake injects the scene before anything else in it wakes up.
    auto& contextObject = GameObject::Create("SceneContext");
    parts.Context = &contextObject.AddComponent<Modules::SceneContext>();
    // With the project as parent, the scene's container can also resolve what the project's
    // installers have bound.
    parts.Context->SetParentContainer(project);

    auto& gameCore = GameObject::Create("GameCore");
    parts.Module = &gameCore.AddComponent<Main::GameCoreModule>();
    parts.StateMachine = &gameCore.AddComponent<platform::engine::Animator>();
    if (m_flowGraph) {
        parts.StateMachine->SetController(m_flowGraph);
    } else {
        Log::Error("InstallGameCore: no flow graph; the game flow does not run");
    }

    auto& loaderObject = GameObject::Create("LevelLoader");
    parts.LevelLoader = &loaderObject.AddComponent<Level::LevelLoader>();
    auto& levelRoot = GameObject::Create("LevelRoot", &loaderObject.GetTransform());
    levelRoot.SetActive(false);
    parts.LevelRoot = &levelRoot.GetTransform();
    auto& levelObject = GameObject::Create("LevelObject", &loaderObject.GetTransform());
    // Switched off before LevelInfo is added, so the component joins an object that is already
    // inactive.
    levelObject.SetActive(false);
    parts.LevelObject = &levelObject.AddComponent<Level::LevelInfo>();
    parts.LevelLoader->m_levelRoot = parts.LevelRoot;
    parts.LevelLoader->m_levelObject = parts.LevelObject;

    // Copied into a pointer of its own so that the installer captures just that, not the local
    // parts, which end with this method.
    Level::LevelLoader* levelLoader = parts.LevelLoader;
    parts.Context->AddInstaller(
        [levelLoader](platform::di::DiContainer& c) { c.Bind<Level::LevelLoader>().FromInstance(*levelLoader); });

    // Stored before the extension runs, so that it receives the complete set of parts, with the
    // level loader's binding already added to the context.
    m_scene = parts;
    if (m_extendScene) m_extendScene(scene, m_scene);
}

}  // namespace Tolmo::GameCore
