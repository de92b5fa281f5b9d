// Handles of asset operations (loads, instantiations, label queries): status, result, error text and a
// completion event. Loads of one asset share one operation; each load call gets its own handle, released once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace platform::assets {

class AssetSystem;

enum class AsyncOperationStatus { None, Succeeded, Failed };

namespace detail {

enum class OperationKind { Load, Instantiate, Locations };

struct InstantiateRequest;  // AssetSystem.cpp

struct Operation {
    Operation();
    ~Operation();

    uint64_t id = 0;
    OperationKind kind = OperationKind::Load;
    std::string key;      // as asked for
    std::string entryId;  // the catalogue entry's id, empty when none was found
    AsyncOperationStatus status = AsyncOperationStatus::None;
    bool done = false;
    bool cancelled = false;
    std::string error;
    int64_t dueFrame = 0;

    std::shared_ptr<Asset> asset;
    engine::Ref<engine::GameObject> instance;
    engine::Ref<engine::Component> component;
    ResourceLocations locations;

    struct Callback {
        uint64_t id;
        std::function<void()> invoke;
    };
    std::vector<Callback> callbacks;
    uint64_t nextCallbackId = 1;

    int refCount = 0;  // loads: handles not yet released
    std::unique_ptr<InstantiateRequest> request;
};

// One caller's share of an operation; copies of a handle share it.
struct Lease {
    std::shared_ptr<Operation> op;
    bool released = false;
    bool counted = false;  // holds one of the operation's references
};

}  // namespace detail

template <class T>
class AsyncOperationHandle;

class AsyncOperationHandleBase {
public:
    AsyncOperationHandleBase() = default;

    // A handle from an operation and not yet released.
    bool IsValid() const { return m_lease && !m_lease->released; }
    bool IsDone() const { return m_lease && m_lease->op->done; }
    AsyncOperationStatus Status() const { return m_lease ? m_lease->op->status : AsyncOperationStatus::None; }
    // The failure's text ("InvalidKeyException: ..."); empty unless Failed.
    const std::string& OperationException() const;
    const std::string& Error() const { return OperationException(); }
    float PercentComplete() const { return IsDone() ? 1.0f : 0.0f; }
    // Names the operation: equal for loads that share one; 0 for an empty handle. Usable as a map key.
    uint64_t Id() const { return m_lease ? m_lease->op->id : 0; }
    // The key or label asked for.
    const std::string& DebugName() const;

    // The same share viewed with another result type.
    template <class U>
    AsyncOperationHandle<U> Convert() const {
        return AsyncOperationHandle<U>(m_lease);
    }

    friend bool operator==(const AsyncOperationHandleBase& a, const AsyncOperationHandleBase& b) {
        return a.m_lease == b.m_lease;
    }

protected:
    explicit AsyncOperationHandleBase(std::shared_ptr<detail::Lease> lease) : m_lease(std::move(lease)) {}

    // Calls at once when done (returning an empty connection); else keeps the callback until completion
    // or until the returned connection goes.
    engine::Connection AddCallback(std::function<void()> callback) const;

    std::shared_ptr<detail::Lease> m_lease;

private:
    friend class AssetSystem;
};

template <class T>
class AsyncOperationHandle : public AsyncOperationHandleBase {
public:
    using Callback = std::function<void(const AsyncOperationHandle&)>;

    // The completion event of one handle, for subscribing only (the asset system completes it). Subscribing
    // to a handle that is done calls at once; otherwise the callback runs in the frame the operation
    // completes, after the asset system's exception handler, unless its connection has gone.
    class CompletedEvent {
    public:
        [[nodiscard]] engine::Connection Subscribe(Callback callback) const {
            return m_handle.AddCallback([h = m_handle, cb = std::move(callback)] { cb(h); });
        }

    private:
        friend class AsyncOperationHandle;
        explicit CompletedEvent(AsyncOperationHandle handle) : m_handle(std::move(handle)) {}
        AsyncOperationHandle m_handle;
    };

    AsyncOperationHandle() = default;

    // The result once Succeeded; null before, on failure, after release, or when an instance is destroyed.
    // A config-typed handle (T neither an asset kind, GameObject nor component) answers ConfigAsset::As<T>().
    T* Result() const;

    CompletedEvent Completed() const { return CompletedEvent(*this); }

private:
    friend class AsyncOperationHandleBase;
    friend class AssetSystem;
    explicit AsyncOperationHandle(std::shared_ptr<detail::Lease> lease) : AsyncOperationHandleBase(std::move(lease)) {}
};

template <class T>
T* AsyncOperationHandle<T>::Result() const {
    if (!IsValid() || Status() != AsyncOperationStatus::Succeeded) return nullptr;
    detail::Operation& op = *m_lease->op;
    if constexpr (std::is_same_v<T, ResourceLocations>) {
        return &op.locations;
    } else if constexpr (std::is_same_v<T, engine::GameObject>) {
        return op.instance.Get();
    } else if constexpr (std::is_base_of_v<engine::Component, T>) {
        return dynamic_cast<T*>(op.component.Get());
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        return dynamic_cast<T*>(op.asset.get());
    } else {
        auto* config = dynamic_cast<ConfigAsset*>(op.asset.get());
        return config ? config->As<T>() : nullptr;
    }
}

}  // namespace platform::assets
