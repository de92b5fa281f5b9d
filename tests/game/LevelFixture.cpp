/*
 * Builds the world a level test runs in and takes it down again. SetUp loads the content's
 * catalogue, binds the services in the container, installs the interface and the game, then waits
 * for the player; ShowLevel instantiates a level template with that same container and initialises
 * it. Tests report the sub-level start through the state proxy, whose complete and fail events are
 * kept as times to compare with the moments a test measures. In TearDown the level goes first and
 * the panels after it.
 */
#include "game/LevelFixture.h"

#include "game/GameTypes.h"
#include "game/level/GameLayers.h"
#include "game/model/GameSignals.h"
#include "game/ui/UIPanels.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/IInjectable.h"
#include "platform/engine/GameObject.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/util/AssetsProvider.h"

namespace game_testing {

using namespace Content::VaultrunContent;
using platform::engine::GameObject;
using Tolmo::GameCore::Gameplay::StateManagerProxy;

void LevelFixture::SetUp() {
    auto& assets = platform::assets::AssetSystem::Instance();
    // The asset system is one instance for the whole process, and ShowLevelDescription adds
    // entries to its catalogue under names that recur from test to test, so it is reset before the
    // content is read again.
    assets.Reset();
    const std::string content = VAULTRUN_CONTENT_DIR;
    // An empty string means the catalogue loaded; other text is the error. A fatal failure here
    // skips the test body but not TearDown, which is why TearDown checks its pointers first.
    ASSERT_EQ(assets.Catalog().LoadFromFile(content + "/catalog.json", content), "");
    RegisterGameTypes();
    GameLayers::Apply();

    auto& c = world.Container();
    bus = &c.BindSignalBus();
    bus->DeclareSignal<Tolmo::GameCore::Main::SessionArgsSignal>().OptionalSubscriber();
    c.BindInterfacesAndSelfTo<StateManagerProxy, Tolmo::GameCore::Gameplay::IStateComplete,
                              Tolmo::GameCore::Gameplay::ILevelResult, Tolmo::GameCore::Gameplay::ILevelExit,
                              Tolmo::GameCore::Gameplay::IGameState, Tolmo::GameCore::Gameplay::IGameStateListener>()
        .AsSingle();
    c.Bind<Tolmo::Analytics::IAnalytics>().FromInstance(analytics);
    auto holder = std::make_unique<GameDataModel>();
    // The plain pointer is taken before the next line moves ownership into the container; it must
    // not be used after the container is gone.
    gameData = holder.get();
    c.BindInstance(std::move(holder));

    // The interface as the game installs it: the game's panel registry and templates.
    InstallGameUi();
    c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
    c.Install(uiInstaller);
    ui = uiInstaller.Manager();

    auto& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag(platform::engine::Camera::kMainCameraTag);
    cameraObject.GetTransform().SetPosition({0, 6, -8});
    camera = &cameraObject.AddComponent<platform::engine::Camera>();

    levelRoot = &GameObject::Create("LevelRoot").GetTransform();

    installer.m_playerReference = platform::assets::AssetReference("Player");
    installer.AddConfig<GameConfig>(config);
    c.Install(installer);
    c.ResolveRoots();
    proxy = &c.Resolve<StateManagerProxy>();
    m_completed = proxy->OnLevelCompleteEvent().Subscribe([this] { completedAt.push_back(world.Engine().Now()); });
    m_failed = proxy->OnLevelFailEvent().Subscribe([this] { failedAt.push_back(world.Engine().Now()); });
    // ThePlayer() dereferences the loaded player without a check, so no test may begin before this
    // holds.
    ASSERT_TRUE(world.RunUntil([&] { return installer.LoadedPlayer() != nullptr; }, 10)) << "the player loads";
}

void LevelFixture::TearDown() {
    if (level) HideLevel();
    subLevelStart.reset();
    // Panels go while the services they were given still live.
    if (ui) platform::engine::Object::DestroyImmediate(ui->GetGameObject());
    ui = nullptr;
    Tolmo::UI::UIPanelsGuidProviders::Unregister(UIPanels::kProviderName);
}

VaultrunLevelInfo* LevelFixture::ShowLevel(const std::string& key) {
    auto handle = platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>(key);
    EXPECT_TRUE(world.RunUntil([&] { return handle.IsDone(); }, 10));
    platform::assets::ObjectTemplate* levelTemplate = handle.Result();
    EXPECT_NE(levelTemplate, nullptr) << key;
    if (!levelTemplate) return nullptr;
    std::string error;
    GameObject* instance = levelTemplate->TryInstantiate(platform::assets::InstantiationParameters::Under(levelRoot),
                                                         &world.Container(), error);
    EXPECT_NE(instance, nullptr) << key << ": " << error;
    if (!instance) return nullptr;
    level = instance->GetComponent<VaultrunLevelInfo>();
    EXPECT_TRUE(level) << key << " has no VaultrunLevelInfo";
    // A level without the component has already failed the expectation above; the caller then gets
    // null.
    if (level) level->Initialize(nullptr);
    return level.Get();
}

VaultrunLevelInfo* LevelFixture::ShowLevelDescription(const nlohmann::json& description, const std::string& name) {
    platform::assets::AssetEntry entry;
    entry.name = name;
    entry.type = platform::assets::AssetType::ObjectTemplate;
    entry.source = platform::assets::AssetSource::Inline;
    entry.data = description;
    entry.rootComponents = {"VaultrunLevelInfo"};
    const std::string refused = platform::assets::AssetSystem::Instance().Catalog().Add(entry);
    EXPECT_EQ(refused, "");
    return ShowLevel(name);
}

void LevelFixture::EnterSubLevelStart() {
    static_cast<Tolmo::GameCore::Gameplay::IGameStateListener&>(*proxy).OnStateEnter(*subLevelStart);
}

void LevelFixture::LeaveSubLevelStart() {
    static_cast<Tolmo::GameCore::Gameplay::IGameStateListener&>(*proxy).OnStateExit(*subLevelStart);
}

void LevelFixture::HideLevel() {
    if (!level) return;
    // The level hands the player back here. The player hangs under the level's spawn point while
    // it is shown, so destroying the level first would take the player with it.
    level->DeInitialize();
    platform::engine::Object::DestroyImmediate(level->GetGameObject());
    level.Reset();
}

bool LevelFixture::RunToTrackEnd(int maxFrames) {
    // A reported loss does not set HasResult, so after one this runs through all the frames and
    // returns false.
    return world.RunUntil([&] { return level && level->HasResult(); }, maxFrames);
}

}  // namespace game_testing
