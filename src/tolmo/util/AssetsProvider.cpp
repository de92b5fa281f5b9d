/*
 * Preloads assets in three steps: look up the locations that carry the preload label, start a
 * typed load for each supported kind, then count completions down until the last one raises the
 * completed event. The handles and connections are kept in members for as long as the provider
 * lives. Listeners should subscribe before PreloadAssets is called, because loads that are already
 * done can finish the whole chain inside that call.
 */
#include "tolmo/util/AssetsProvider.h"

#include "platform/engine/Log.h"

namespace Tolmo::Util {

using namespace platform::assets;

void AssetsProvider::PreloadAssets() {
    auto locations = AssetSystem::Instance().LoadResourceLocationsAsync(PRELOAD_LABEL);
    m_connections.push_back(locations.Completed().Subscribe([this](const AsyncOperationHandle<ResourceLocations>& h) {
        // A lookup without a result counts as an empty list, so the completed event is still
        // raised.
        OnLocations(h.Result() ? *h.Result() : ResourceLocations{});
    }));
}

void AssetsProvider::OnLocations(const ResourceLocations& locations) {
    AssetSystem& assets = AssetSystem::Instance();
    std::vector<AsyncOperationHandleBase> started;
    for (const ResourceLocation& location : locations) {
        switch (location.resourceType) {
            case AssetType::ObjectTemplate:
                started.push_back(assets.LoadAssetAsync<ObjectTemplate>(location));
                break;
            case AssetType::AudioClip:
                started.push_back(assets.LoadAssetAsync<AudioClipAsset>(location));
                break;
            case AssetType::SpriteAtlas:
                started.push_back(assets.LoadAssetAsync<SpriteAtlasAsset>(location));
                break;
            case AssetType::Sprite:
                started.push_back(assets.LoadAssetAsync<SpriteAsset>(location));
                break;
            case AssetType::Text:
                started.push_back(assets.LoadAssetAsync<TextAsset>(location));
                break;
            default:
                break;  // other kinds are not preloaded
        }
    }
    // The full count is set before any subscription, since a finished load calls back inside
    // Subscribe. Three finished loads count 3, 2, 1, 0 and raise the event once; counting up in
    // the loop would raise it after the first.
    m_pending = started.size();
    if (m_pending == 0) {
        m_preloadCompleted.Invoke();
        return;
    }
    for (auto& handle : started) {
        m_preloads.push_back(handle);
        m_connections.push_back(handle.Convert<Asset>().Completed().Subscribe(
            [this](const AsyncOperationHandle<Asset>& h) { OnPreloadDone(h); }));
    }
}

void AssetsProvider::OnPreloadDone(const AsyncOperationHandleBase& handle) {
    if (handle.Status() == AsyncOperationStatus::Failed) {
        m_failed = true;
        platform::engine::Log::Error("Preload of " + handle.DebugName() + " failed: " + handle.Error());
    }
    // Failed loads count down too, otherwise one failure would keep the event from ever being
    // raised.
    if (--m_pending == 0) m_preloadCompleted.Invoke();
}

void AssetsInstaller::InstallBindings() {
    Container().Bind<AssetsProvider>().AsSingle();
}

void AssetsInstaller::AddHookTo(Boot::ProjectContext& context) {
    context.AddPreInstallHook([](Boot::InstallerLists& lists) {
        auto installer = std::make_unique<AssetsInstaller>();
        // The list takes a plain pointer and `owned` keeps the object alive, so get() has to come
        // before the move.
        lists.installers.insert(lists.installers.begin(), installer.get());
        lists.owned.push_back(std::move(installer));
    });
}

}  // namespace Tolmo::Util
