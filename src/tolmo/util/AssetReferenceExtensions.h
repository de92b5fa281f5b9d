// Load an asset reference once and call back — at once when it is already loaded, else on completion.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/assets/AssetReference.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/Event.h"

namespace Tolmo::Util {

struct AssetRefLoadExtension {
    // Calls back with the reference's load operation: at once if it is done, else when it completes while
    // the caller still holds the returned connection (empty when called at once).
    template <class T>
    [[nodiscard]] static platform::engine::Connection TryLoadOrCallback(
        platform::assets::AssetReference& assetReference,
        std::function<void(const platform::assets::AsyncOperationHandle<T>&)> callback) {
        platform::assets::AsyncOperationHandle<T> handle = assetReference.IsValid()
                                                               ? assetReference.OperationHandle().Convert<T>()
                                                               : assetReference.LoadAssetAsync<T>();
        return handle.Completed().Subscribe([callback](const auto& done) {
            if (callback) callback(done);
        });
    }
};

// Several callers may wait for one template load; each is told once, in the order it asked.
class AssetReferenceExtension {
public:
    using Loaded = std::function<void(platform::assets::ObjectTemplate*)>;
    static void LoadAssetReferenceAsync(platform::assets::AssetReference& assetReference, Loaded eventLoaded);

private:
    struct Waiters {
        std::vector<Loaded> callbacks;
        platform::engine::Connection completion;  // the one subscription for all of them
    };
    // The current world's callbacks by operation id; they die with the world.
    static std::map<uint64_t, Waiters>& Waiting();
};

}  // namespace Tolmo::Util
