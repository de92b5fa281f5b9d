// What a running level needs around it in a benchmark's world, as the game installs it: the content and the
// game's types and layers, the flow's state proxy, the interface (a level opens its transition panel when it
// starts), a main camera and the game's installer with its player loaded. Shared by the game's benchmarks.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/GameTypes.h"
#include "game/level/GameInstaller.h"
#include "game/level/GameLayers.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/model/GameConfig.h"
#include "game/model/GameDataModel.h"
#include "game/states/CustomSubLevelStartState.h"
#include "game/ui/UIPanels.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/ui/UIInstaller.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/util/AssetsProvider.h"

namespace bench {

class GameScene {
public:
    GameScene() {
        using namespace Tolmo::GameCore::Gameplay;
        auto& assets = platform::assets::AssetSystem::Instance();
        assets.Reset();
        const std::string content = VAULTRUN_CONTENT_DIR;
        assets.Catalog().LoadFromFile(content + "/catalog.json", content);
        Content::VaultrunContent::RegisterGameTypes();
        Content::VaultrunContent::GameLayers::Apply();

        auto& c = world.Container();
        auto& bus = c.BindSignalBus();
        bus.DeclareSignal<Tolmo::GameCore::Main::SessionArgsSignal>().OptionalSubscriber();
        c.BindInterfacesAndSelfTo<StateManagerProxy, IStateComplete, ILevelResult, ILevelExit, IGameState,
                                  IGameStateListener>()
            .AsSingle();
        c.Bind<Tolmo::Analytics::IAnalytics>().FromInstance(analytics);
        c.BindInstance(std::make_unique<Content::VaultrunContent::GameDataModel>());
        Content::VaultrunContent::InstallGameUi();
        c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
        c.Install(uiInstaller);
        auto& camera = platform::engine::GameObject::Create("Main Camera");
        camera.SetTag(platform::engine::Camera::kMainCameraTag);
        camera.AddComponent<platform::engine::Camera>();
        installer.m_playerReference = platform::assets::AssetReference("Player");
        installer.AddConfig<Content::VaultrunContent::GameConfig>(config);
        c.Install(installer);
        c.ResolveRoots();
        world.RunUntil([&] { return installer.LoadedPlayer() != nullptr; }, 10);
    }

    // The level goes as the loader takes it down, and the panels, while the services they were given live.
    ~GameScene() {
        if (level) {
            level->DeInitialize();
            platform::engine::Object::DestroyImmediate(level->GetGameObject());
        }
        if (Tolmo::UI::UIManager* ui = uiInstaller.Manager()) {
            platform::engine::Object::DestroyImmediate(ui->GetGameObject());
        }
    }
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Makes the level of a generated description under a root of its own; initialising it is the caller's.
    Content::VaultrunContent::VaultrunLevelInfo& Instantiate(const nlohmann::json& description) {
        std::string error;
        auto levelTemplate = platform::assets::ObjectTemplate::FromJson(description, "Bench", error);
        platform::engine::GameObject* instance = levelTemplate->Instantiate(
            &platform::engine::GameObject::Create("LevelRoot").GetTransform(), false, &world.Container());
        level = instance->GetComponent<Content::VaultrunContent::VaultrunLevelInfo>();
        return *level;
    }

    void EnterSubLevelStart() {
        static_cast<Tolmo::GameCore::Gameplay::IGameStateListener&>(
            world.Container().Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>())
            .OnStateEnter(subLevelStart);
    }

    // Takes every component of the game out of root's hierarchy, for the engine-only baselines.
    static void StripGameComponents(platform::engine::GameObject& root) {
        std::vector<platform::engine::Ref<platform::engine::Component>> game;
        root.ForEachInHierarchy([&](platform::engine::GameObject& go) {
            for (size_t i = 0; i < go.ComponentCount(); ++i) {
                auto& component = go.ComponentAt(i);
                const std::string type = typeid(component).name();
                if (type.find("VaultrunContent") != std::string::npos) game.emplace_back(&component);
            }
        });
        // One component's going may take others with it (a phase its pooled money).
        for (auto& component : game) {
            if (component) platform::engine::Object::DestroyImmediate(*component.Get());
        }
    }

    testing_support::TestWorld world;
    Tolmo::Analytics::RecordingAnalytics analytics;
    Content::VaultrunContent::GameConfig config;
    Tolmo::UI::UIInstaller uiInstaller;
    Content::VaultrunContent::GameInstaller installer;
    Content::VaultrunContent::CustomSubLevelStartState subLevelStart;
    Content::VaultrunContent::VaultrunLevelInfo* level = nullptr;
};

}  // namespace bench
