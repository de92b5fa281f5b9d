// The framework's layer over the asset system: preloads every asset labelled "Preload" during boot and
// loads single assets by id or name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/di/Installer.h"
#include "platform/engine/Event.h"
#include "tolmo/boot/CoreInstaller.h"

namespace Tolmo::Util {

class AssetsProvider {
public:
    static constexpr const char* PRELOAD_LABEL = "Preload";

    // Raised once every preload has finished, failed ones included (each failure is logged), so the boot
    // that waits for it goes on; PreloadFailed tells whether any failed.
    platform::engine::EventSink<> PreloadCompleted() { return m_preloadCompleted.Sink(); }
    bool PreloadFailed() const { return m_failed; }

    // Loaded assets stay loaded, so later loads of them are immediate.
    void PreloadAssets();

    template <class T>
    platform::assets::AsyncOperationHandle<T> LoadByGuid(std::string_view assetGuid) {
        return platform::assets::AssetSystem::Instance().LoadAssetAsync<T>(assetGuid);
    }
    template <class T>
    platform::assets::AsyncOperationHandle<T> LoadByName(std::string_view assetName) {
        return platform::assets::AssetSystem::Instance().LoadAssetAsync<T>(assetName);
    }

private:
    void OnLocations(const platform::assets::ResourceLocations& locations);
    void OnPreloadDone(const platform::assets::AsyncOperationHandleBase& handle);

    platform::engine::Event<> m_preloadCompleted;
    std::vector<platform::assets::AsyncOperationHandleBase> m_preloads;
    std::vector<platform::engine::Connection> m_connections;
    size_t m_pending = 0;
    bool m_failed = false;
};

// The asset layer's installer: the provider, one instance project-wide.
class AssetsInstaller final : public platform::di::Installer {
public:
    void InstallBindings() override;
    // Puts this installer at the front of the project's installers.
    static void AddHookTo(Boot::ProjectContext& context);
};

}  // namespace Tolmo::Util
