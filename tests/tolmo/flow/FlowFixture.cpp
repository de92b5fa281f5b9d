/*
 * Assembles a container and scene objects in which the real game states can run, with fakes only
 * at the edges. The constructor makes the bindings, builds the level loader and fills the pointers
 * the tests use; StartFlow then creates the state machine, injects its states and runs a frame.
 * From there the helpers step the world until the proxy's current state or the loader's level is
 * the expected one. Teardown runs the other way, scene objects before the container.
 */
#include "tolmo/flow/FlowFixture.h"

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "support/Content.h"
#include "support/Records.h"
#include "tolmo/base/Command.h"
#include "tolmo/flow/gameplay/BaseGameState.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/modules/ModuleCommands.h"
#include "tolmo/modules/ModuleOperations.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/modules/SceneContext.h"
#include "tolmo/setup/GameCoreInstallation.h"
#include "tolmo/ui/UISignals.h"
#include "tolmo/util/AssetsProvider.h"

namespace flow_testing {

namespace Ads = Tolmo::Ads;
namespace Analytics = Tolmo::Analytics;
namespace Boot = Tolmo::Boot;
namespace Data = Tolmo::Data;
namespace GameCore = Tolmo::GameCore;
namespace TM = Tolmo::Modules;
namespace UI = Tolmo::UI;
using nlohmann::json;
using platform::engine::GameObject;

FlowFixture::FlowFixture() {
    auto& assets = platform::assets::AssetSystem::Instance();
    EXPECT_EQ(testing_support::LoadContentWithFlowFixtures(assets.Catalog()), "");
    GameCore::RegisterGameCoreTypes();
    GameCore::UI::Panels::RegisterMenuPanelTemplate();

    config = std::make_shared<GameCore::Configs::GameCoreConfig>();
    SetLevels(R"({"levels_config_list": [{"level_id": "one", "sublevel_ids": ["1a", "1b", "1c"]},
                                         {"level_id": "two", "sublevel_ids": ["2a"]}]})");

    auto& c = world.Container();
    testing_support::BindRecordServices(c);
    signals = &c.BindSignalBus();
    signals->DeclareSignal<GameCore::Main::SessionArgsSignal>().OptionalSubscriber();
    signals->DeclareSignal<TM::ShowModuleSignal>().OptionalSubscriber();
    signals->DeclareSignal<TM::HideModuleSignal>().OptionalSubscriber();
    user = &Data::DataModel::BindData<User>(c);
    gameCoreData = &Data::DataModel::BindData<GameCore::Main::DataModel>(c);
    c.BindInterfacesAndSelfTo<GameCore::Gameplay::StateManagerProxy, GameCore::Gameplay::IStateComplete,
                              GameCore::Gameplay::ILevelResult, GameCore::Gameplay::ILevelExit,
                              GameCore::Gameplay::IGameState, GameCore::Gameplay::IGameStateListener>()
        .AsSingle();
    c.Bind<Analytics::IAnalytics>().FromInstance(recorder);
    // Code that resolves IAnalytics gets the proxy, while recorder sits behind it and sees each
    // event as it leaves the proxy, default parameters included.
    c.Decorate<Analytics::IAnalytics>().With<Analytics::TolmoAnalyticsProxy>();
    c.Bind<Ads::IAds>().FromInstance(ads);
    c.Bind<GameCore::Configs::GameCoreConfig>().FromInstance(*config);
    c.Bind<GameCore::Main::IGameCore>().FromInstance(gameCore);
    c.BindFactory<GameCore::Level::LevelResourceLoader::Factory>();

    // The modules framework, so menu and debug code can ask for modules by name.
    c.Bind<Boot::SequenceCommand::Factory>().AsSingle();
    c.Bind<Boot::ParallelCommand::Factory>().AsSingle();
    c.Bind<Boot::MacroCommandsFactory>()
        .FromMethod([](platform::di::DiContainer& c) {
            return std::make_unique<Boot::CustomMacroCommandsFactory>(c.Resolve<Boot::SequenceCommand::Factory>(),
                                                                      c.Resolve<Boot::ParallelCommand::Factory>());
        })
        .AsSingle();
    c.BindInstance(loaderConfigs);
    c.Bind<TM::ModulesController>().AsSingle();
    c.Bind<TM::ModulesContainer>().AsSingle();
    c.Bind<TM::ModulesLoader>().AsSingle();
    c.Bind<TM::SceneContextLoader>().AsSingle();
    c.Bind<TM::LoadModuleSceneCommand::Factory>().AsSingle();
    c.Bind<TM::LoadModulePrefabCommand::Factory>().AsSingle();
    c.Bind<TM::LoadModuleByConfigCommand::Factory>().AsSingle();
    c.Bind<Boot::ActionCommand::Factory>().AsSingle();
    c.Bind<TM::ShowModuleOperationFactory>().AsSingle();
    c.Bind<TM::HideModuleOperationFactory>().AsSingle();
    c.Bind<TM::HideLoadingOperation::Factory>().AsSingle();

    c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
    c.Install(m_uiInstaller);
    ui = m_uiInstaller.Manager();
    m_uiObject = &ui->GetGameObject();

    m_loaderObject = &GameObject::Create("LevelLoader");
    // The object is kept across scene loads, so levelLoader and its children stay valid while the
    // modules code changes scenes.
    world.Engine().Scenes().DontDestroyOnLoad(*m_loaderObject);
    levelLoader = &m_loaderObject->AddComponent<GameCore::Level::LevelLoader>();
    auto& root = GameObject::Create("LevelRoot", &m_loaderObject->GetTransform());
    root.SetActive(false);
    levelLoader->m_levelRoot = &root.GetTransform();
    auto& fixed = GameObject::Create("LevelObject", &m_loaderObject->GetTransform());
    fixed.SetActive(false);
    levelLoader->m_levelObject = &fixed.AddComponent<GameCore::Level::LevelInfo>();
    c.Bind<GameCore::Level::LevelLoader>().FromInstance(*levelLoader);

    c.ResolveRoots();
    // The loader was made by AddComponent and not by the container, so it is injected by hand,
    // once the bindings are complete.
    levelLoader->Inject(c);
    config->Init(c);
    user->Load();
    proxy = &c.Resolve<GameCore::Gameplay::StateManagerProxy>();
}

FlowFixture::~FlowFixture() {
    // The states and the loader talk to the container's services while they go: they go first.
    for (const auto& object : {m_flowObject, m_loaderObject, m_uiObject}) {
        // m_flowObject is empty in a test that never calls StartFlow, so each reference is tested
        // before use.
        if (object) platform::engine::Object::DestroyImmediate(*object);
    }
    world.Container().Dispose();
}

// Builds the two configurations that have to agree: the catalogue of levels and the table that
// gives each sub-level its content. The table's two arrays run in parallel, entry for entry. The
// constructor's catalogue names 1a, 1b, 1c and 2a, so "levels" gets four times the placeholder and
// "level_infos" the four names in that order.
void FlowFixture::SetLevels(const std::string& levelsJson) {
    config->m_levelsConfig = GameCore::Configs::LevelsConfig::FromJson(json::parse(levelsJson));
    json table{{"levels", json::array()}, {"level_infos", json::array()}};
    for (const auto& entry : config->m_levelsConfig->Levels) {
        for (const auto& id : entry.SubLevels) {
            table["levels"].push_back("PlaceholderLevel");
            table["level_infos"].push_back({{"name", id}});
        }
    }
    config->m_levelsConfigAddressable = GameCore::Configs::LevelsConfigAddressable::FromJson(table);
    // If the store isn't bound yet, Init is left to the constructor, which calls it after its
    // bindings. A later call, such as one from a derived fixture, initialises the new catalogue
    // here.
    if (world.Container().HasBinding<platform::store::IKeyValueStore>()) config->Init(world.Container());
}

std::shared_ptr<const platform::engine::AnimatorController> FlowFixture::ContentGraph() {
    auto result = platform::engine::AnimatorController::LoadFromFile(std::string(VAULTRUN_CONTENT_DIR) +
                                                                     "/flow/GameFlow.anim.json");
    // A failed load marks the test as failed with the loader's error text but doesn't stop it; the
    // controller is returned either way.
    EXPECT_TRUE(result) << result.error;
    return result.controller;
}

void FlowFixture::StartFlow(std::shared_ptr<const platform::engine::AnimatorController> graph) {
    m_flowObject = &GameObject::Create("Flow");
    world.Engine().Scenes().DontDestroyOnLoad(*m_flowObject);
    stateMachine = &m_flowObject->AddComponent<platform::engine::Animator>();
    stateMachine->SetController(graph ? graph : ContentGraph());
    // The states come from the controller, so it is set first. They need their services before the
    // step below, since that step enters the default state.
    for (auto* state : stateMachine->GetBehaviours<GameCore::Gameplay::BaseGameState>()) {
        state->Inject(world.Container());
    }
    world.Step();
}

void FlowFixture::DestroyFlow() {
    if (m_flowObject) platform::engine::Object::DestroyImmediate(*m_flowObject);
    // The pointer led into the destroyed object. Param reads through it, so it can't be used again
    // until another StartFlow.
    stateMachine = nullptr;
}

bool FlowFixture::RunUntilShown(const std::string& levelId) {
    // The id is checked as well because the previous level may still be on show while the wanted
    // one loads. After 60 frames without a match the result is false.
    return world.RunUntil([&] { return levelLoader->IsLevelShowed() && levelLoader->IsLevel(levelId); }, 60);
}

json FlowFixture::StoredUser() {
    // Reads the saved text and not the live user, so a test sees just what has reached the store.
    // The parser throws on text that isn't JSON, so the user must have been saved before.
    return json::parse(world.Store().GetString(std::string(User::kFullTypeName)));
}

// Writes the zero-based index and the sub-level only. CurrentLevelNumber stays as it was, so a
// test that depends on it has to set it separately.
void FlowFixture::Progress(int levelIndex, int subLevel) {
    user->Data()->CurrentLevelIndex.SetValue(levelIndex);
    user->Data()->CurrentSubLevel.SetValue(subLevel);
}

void FlowFixture::StartLevelFromMenu() {
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // next line.
    ASSERT_TRUE(RunUntilIn<GameCore::Gameplay::MenuState>());
    proxy->OnStateComplete();
    ASSERT_TRUE(RunUntilIn<GameCore::Gameplay::SubLevelStartState>());
    // Entering the start state doesn't mean its level is on show yet, so that is waited for
    // separately, with its own 60 frames.
    ASSERT_TRUE(world.RunUntil([&] { return levelLoader->IsLevelShowed(); }, 60));
}

}  // namespace flow_testing
