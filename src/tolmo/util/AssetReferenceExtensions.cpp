#include "tolmo/util/AssetReferenceExtensions.h"

#include "platform/engine/WorldValue.h"

namespace Tolmo::Util {

using namespace platform::assets;

std::map<uint64_t, AssetReferenceExtension::Waiters>& AssetReferenceExtension::Waiting() {
    // Operation ids count per world, and so does the map: it lives as long as its world.
    return platform::engine::WorldValue<std::map<uint64_t, Waiters>, AssetReferenceExtension>::Value();
}

void AssetReferenceExtension::LoadAssetReferenceAsync(AssetReference& assetReference, Loaded eventLoaded) {
    if (!assetReference.RuntimeKeyIsValid()) return;
    if (assetReference.IsValid() && assetReference.IsDone()) {
        if (auto* loaded = assetReference.OperationHandle().Convert<ObjectTemplate>().Result()) {
            if (eventLoaded) eventLoaded(loaded);
            return;
        }
    }
    AsyncOperationHandle<ObjectTemplate> handle = assetReference.IsValid()
                                                      ? assetReference.OperationHandle().Convert<ObjectTemplate>()
                                                      : assetReference.LoadAssetAsync<ObjectTemplate>();
    auto& waiting = Waiting()[handle.Id()];
    waiting.callbacks.push_back(std::move(eventLoaded));
    if (waiting.callbacks.size() > 1) return;  // the first caller's subscription tells everyone
    waiting.completion = handle.Completed().Subscribe([](const AsyncOperationHandle<ObjectTemplate>& done) {
        auto it = Waiting().find(done.Id());
        if (it == Waiting().end()) return;
        auto callbacks = std::move(it->second.callbacks);
        Waiting().erase(it);
        for (auto& callback : callbacks) {
            if (callback) callback(done.Result());
        }
    });
}

}  // namespace Tolmo::Util
