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
    const uint64_t id = handle.Id();
    auto& waiting = Waiting()[id];
    waiting.callbacks.push_back(std::move(eventLoaded));
    if (waiting.callbacks.size() > 1) return;  // the first caller's subscription tells everyone
    // A load that is done already (a fresh reference to a loaded asset) calls back inside Subscribe and
    // takes the entry away: the connection is kept only when the entry is still there.
    platform::engine::Connection completion =
        handle.Completed().Subscribe([](const AsyncOperationHandle<ObjectTemplate>& done) {
            auto it = Waiting().find(done.Id());
            if (it == Waiting().end()) return;
            auto callbacks = std::move(it->second.callbacks);
            Waiting().erase(it);
            for (auto& callback : callbacks) {
                if (callback) callback(done.Result());
            }
        });
    if (auto entry = Waiting().find(id); entry != Waiting().end()) entry->second.completion = std::move(completion);
}

}  // namespace Tolmo::Util
