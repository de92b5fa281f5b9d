// A serialisable reference to an addressable asset by key, which loads it, instantiates it and releases it;
// ComponentReference<T> (ComponentReference.h) narrows it to templates whose root carries a T.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/AsyncOperationHandle.h"

namespace platform::assets {

class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string guid) : m_guid(std::move(guid)) {}
    // A copy names the same asset but has no operation of its own: each reference releases what it loaded.
    AssetReference(const AssetReference& other) : m_guid(other.m_guid) {}
    AssetReference& operator=(const AssetReference& other) {
        if (this != &other) {
            m_guid = other.m_guid;
            m_operation = {};
        }
        return *this;
    }
    AssetReference(AssetReference&&) noexcept = default;
    AssetReference& operator=(AssetReference&&) noexcept = default;
    virtual ~AssetReference() = default;

    const std::string& AssetGUID() const { return m_guid; }
    const std::string& RuntimeKey() const { return m_guid; }
    // Non-empty and found in the current catalogue.
    bool RuntimeKeyIsValid() const;

    // Starts the load and keeps it as OperationHandle(). While a valid operation is kept, a second load is
    // refused: an error line and a Failed handle (the kept one is untouched).
    template <class T>
    AsyncOperationHandle<T> LoadAssetAsync();

    // Instantiations are not kept as the operation; release them with ReleaseInstance.
    AsyncOperationHandle<engine::GameObject> InstantiateAsync(engine::Transform* parent = nullptr,
                                                              bool worldPositionStays = false,
                                                              di::DiContainer* container = nullptr) const;
    AsyncOperationHandle<engine::GameObject> InstantiateAsync(engine::Vector3 position, engine::Quaternion rotation,
                                                              engine::Transform* parent = nullptr,
                                                              di::DiContainer* container = nullptr) const;
    bool ReleaseInstance(engine::GameObject& instance) const;

    // Releases the kept operation; a warning when there is none.
    void ReleaseAsset();

    // The kept load operation (an empty handle before the first load and after a release).
    const AsyncOperationHandleBase& OperationHandle() const { return m_operation; }
    bool IsValid() const { return m_operation.IsValid(); }
    bool IsDone() const { return m_operation.IsDone(); }
    // The loaded asset; null until the kept operation has succeeded.
    ::platform::assets::Asset* Asset() const;

    // Whether an asset may be what this reference names; any asset for a plain reference. A path is never
    // accepted (references name assets by key).
    virtual bool ValidateAsset(const ::platform::assets::Asset& asset) const;
    virtual bool ValidateAsset(std::string_view path) const;

protected:
    // Failed handle for a refused second load.
    AsyncOperationHandleBase RefuseSecondLoad() const;
    void Keep(const AsyncOperationHandleBase& handle) { m_operation = handle; }

private:
    std::string m_guid;
    AsyncOperationHandleBase m_operation;
};

template <class T>
AsyncOperationHandle<T> AssetReference::LoadAssetAsync() {
    if (m_operation.IsValid()) return RefuseSecondLoad().Convert<T>();
    AsyncOperationHandle<T> handle = AssetSystem::Instance().LoadAssetAsync<T>(m_guid);
    Keep(handle);
    return handle;
}

// Content names a reference by its key: "0123…" (or {"guid": "0123…"} when read).
void to_json(nlohmann::json& j, const AssetReference& reference);
void from_json(const nlohmann::json& j, AssetReference& reference);

}  // namespace platform::assets
