/*
 * Applies the configuration bindings, starts loading the player and declares the signals; the
 * player is finished in the load's callback. Until that has run, LoadedPlayer returns null and
 * this installer has bound no Player, so code that needs one must wait for it.
 */
#include "game/level/GameInstaller.h"

#include "game/model/GameSignals.h"
#include "game/player/Player.h"
#include "platform/assets/IInjectable.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tolmo/util/AssetReferenceExtensions.h"

namespace Content::VaultrunContent {

using platform::assets::AsyncOperationHandle;
using platform::assets::ObjectTemplate;

void GameInstaller::InstallBindings() {
    // AddConfig only recorded these bindings; they reach the container here, in the order they
    // were added.
    for (const auto& bind : m_configs) bind(Container());
    m_playerLoad = Tolmo::Util::AssetRefLoadExtension::TryLoadOrCallback<ObjectTemplate>(
        m_playerReference, [this](const AsyncOperationHandle<ObjectTemplate>& handle) { OnPlayerLoaded(handle); });
    auto& signals = Container().Resolve<platform::di::SignalBus>();
    signals.DeclareSignal<int>(GameSignals::kOnBudgetObjectCollected);
    signals.DeclareSignal<bool>(GameSignals::kLevelTrackFinished).OptionalSubscriber();
}

void GameInstaller::OnPlayerLoaded(const AsyncOperationHandle<ObjectTemplate>& handle) {
    ObjectTemplate* playerTemplate = handle.Result();
    ENGINE_CHECK(playerTemplate, "GameInstaller: the player '" + m_playerReference.RuntimeKey() + "' did not load");
    platform::engine::GameObject* object = playerTemplate->Instantiate(nullptr, false, nullptr);
    ENGINE_CHECK(object, "GameInstaller: the player could not be made");
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(*object);
    m_player = object->GetComponent<Player>();
    ENGINE_CHECK(m_player, "GameInstaller: the player template '" + object->Name() + "' has no Player");
    // Bound before the injection below, so that components on the player's own object can be given
    // the Player too.
    Container().Bind<Player>().FromInstance(*m_player).AsSingle();
    platform::assets::InjectGameObject(*object, Container());
}

}  // namespace Content::VaultrunContent
