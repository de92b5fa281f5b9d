// The game's installer: binds its configuration assets, loads the player (one object for the whole game)
// and binds it once loaded, and declares the game's two signals.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/player/PlayerFwd.h"
#include "platform/assets/AssetReference.h"
#include "platform/di/DiFwd.h"
#include "platform/di/Installer.h"
#include "platform/engine/Event.h"

namespace Content::VaultrunContent {

class GameInstaller final : public platform::di::ConfigInstaller {
public:
    using ConfigBinding = std::function<void(platform::di::DiContainer&)>;

    std::vector<ConfigBinding> m_configs;
    platform::assets::AssetReference m_playerReference;

    // A configuration asset of class T (not owned), found as T and as each of Interfaces. The caller reads
    // the container's header; this one only names it.
    template <class T, class... Interfaces>
    void AddConfig(T& config) {
        m_configs.push_back([&config](auto& c) {
            c.template BindInterfacesAndSelfTo<T, Interfaces...>().FromInstance(config);
            c.QueueForInject(config);
        });
    }

    void InstallBindings() override;

    // The player once loaded and bound; null before.
    Player* LoadedPlayer() const { return m_player; }

private:
    void OnPlayerLoaded(const platform::assets::AsyncOperationHandle<platform::assets::ObjectTemplate>& handle);

    Player* m_player = nullptr;
    // The player's load calls back only while the installer is there.
    platform::engine::Connection m_playerLoad;
};

}  // namespace Content::VaultrunContent
