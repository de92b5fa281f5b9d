// An asset reference to an object template whose root carries a TComponent; instantiating it yields that
// component of the new instance.
//
// Templates are builders here, so there is no loaded prototype object to look into: the template's root
// components are the type names it declares (catalogue "rootComponents", builder registration, the root of a
// JSON description). TComponent's name is its `static constexpr std::string_view kTypeName` when it has one,
// else its C++ name. A reference by a base type is validated only if the template declares that base's name.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/assets/AssetReference.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/TypeName.h"

namespace platform::assets {

template <class TComponent>
class ComponentReference : public AssetReference {
    static_assert(std::is_base_of_v<engine::Component, TComponent>, "TComponent must be a component");

public:
    using AssetReference::AssetReference;

    static std::string ComponentTypeName() {
        if constexpr (requires { TComponent::kTypeName; }) {
            return std::string(TComponent::kTypeName);
        } else {
            return di::TypeName<TComponent>();
        }
    }

    // Loads the template (kept as OperationHandle()); its instances carry the component.
    AsyncOperationHandle<ObjectTemplate> LoadAssetAsync() { return AssetReference::LoadAssetAsync<ObjectTemplate>(); }

    // The new instance's TComponent; fails (and destroys the instance) when the root has none.
    AsyncOperationHandle<TComponent> InstantiateAsync(engine::Transform* parent = nullptr,
                                                      bool worldPositionStays = false,
                                                      di::DiContainer* container = nullptr) const {
        return AssetSystem::Instance().InstantiateComponentAsync<TComponent>(
            AssetGUID(), InstantiationParameters::Under(parent, worldPositionStays), container);
    }
    AsyncOperationHandle<TComponent> InstantiateAsync(engine::Vector3 position, engine::Quaternion rotation,
                                                      engine::Transform* parent = nullptr,
                                                      di::DiContainer* container = nullptr) const {
        return AssetSystem::Instance().InstantiateComponentAsync<TComponent>(
            AssetGUID(), InstantiationParameters::At(position, rotation, parent), container);
    }

    // Releases the instance behind the handle (if its component still exists), then the handle itself.
    void ReleaseInstance(const AsyncOperationHandle<TComponent>& handle) const {
        AssetSystem& assets = AssetSystem::Instance();
        if (TComponent* component = handle.Result()) assets.ReleaseInstance(component->GetGameObject());
        if (handle.IsValid()) assets.Release(handle);
    }
    using AssetReference::ReleaseInstance;

    // True for an object template that declares TComponent at its root.
    bool ValidateAsset(const ::platform::assets::Asset& asset) const override {
        const auto* objectTemplate = dynamic_cast<const ObjectTemplate*>(&asset);
        return objectTemplate && objectTemplate->DeclaresRootComponent(ComponentTypeName());
    }
    bool ValidateAsset(std::string_view /*path*/) const override { return false; }
};

}  // namespace platform::assets
