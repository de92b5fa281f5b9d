/*
 * Puts a key to work by passing it to the current world's AssetSystem, which does the lookup,
 * instantiation and release. The state held here is the key and one load handle: LoadAssetAsync
 * fills the handle, Asset() reads it and ReleaseAsset() empties it. JSON carries the key alone.
 */
#include "platform/assets/AssetReference.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/AssetCatalog.h"
#include "platform/engine/Log.h"

namespace platform::assets {

bool AssetReference::RuntimeKeyIsValid() const {
    // The empty test comes first, so a default reference answers false without needing a world.
    return !m_guid.empty() && AssetSystem::Instance().Catalog().Find(m_guid) != nullptr;
}

AsyncOperationHandle<engine::GameObject> AssetReference::InstantiateAsync(engine::Transform* parent,
                                                                          bool worldPositionStays,
                                                                          di::DiContainer* container) const {
    return AssetSystem::Instance().InstantiateAsync(m_guid, parent, worldPositionStays, container);
}

AsyncOperationHandle<engine::GameObject> AssetReference::InstantiateAsync(engine::Vector3 position,
                                                                          engine::Quaternion rotation,
                                                                          engine::Transform* parent,
                                                                          di::DiContainer* container) const {
    return AssetSystem::Instance().InstantiateAsync(m_guid, position, rotation, parent, container);
}

bool AssetReference::ReleaseInstance(engine::GameObject& instance) const {
    // The key plays no part: any instance the system tracks is released, whichever reference made
    // it.
    return AssetSystem::Instance().ReleaseInstance(instance);
}

void AssetReference::ReleaseAsset() {
    if (!m_operation.IsValid()) {
        engine::Log::Warning("Cannot release a null or unloaded asset ('" + m_guid + "').");
        return;
    }
    AssetSystem::Instance().Release(m_operation);
    // An empty handle lets the next LoadAssetAsync start afresh, since it refuses while IsValid()
    // holds.
    m_operation = {};
}

::platform::assets::Asset* AssetReference::Asset() const {
    return m_operation.Convert<::platform::assets::Asset>().Result();
}

bool AssetReference::ValidateAsset(const ::platform::assets::Asset& /*asset*/) const {
    return true;
}

bool AssetReference::ValidateAsset(std::string_view /*path*/) const {
    return false;
}

// The refusal is an operation of its own that fails on a later frame; m_operation still holds the
// first load.
AsyncOperationHandleBase AssetReference::RefuseSecondLoad() const {
    return AssetSystem::Instance().CreateFailedOperation(
        m_guid, "Attempting to load AssetReference '" + m_guid +
                    "' that has already been loaded. Its handle is exposed through OperationHandle().");
}

void to_json(nlohmann::json& j, const AssetReference& reference) {
    j = reference.AssetGUID();
}

// Both "ab" and {"guid": "ab"} give the key ab, and null gives an empty one; {"guid": 5}, a number
// or an array throws. An accepted form replaces the whole reference, so its kept handle becomes
// empty.
void from_json(const nlohmann::json& j, AssetReference& reference) {
    if (j.is_string()) {
        reference = AssetReference(j.get<std::string>());
    } else if (j.is_object() && j.contains("guid") && j["guid"].is_string()) {
        reference = AssetReference(j["guid"].get<std::string>());
    } else if (j.is_null()) {
        reference = AssetReference();
    } else {
        throw std::invalid_argument("an asset reference is a key string or {\"guid\": key}");
    }
}

}  // namespace platform::assets
