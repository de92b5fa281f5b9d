// The engine's resources folder: synchronous lookup by name among catalogue entries marked "resources"
// (e.g. "CoreLoaderConfigs"). What it loads stays loaded until the engine is replaced.
#pragma once

#include <string_view>
#include <type_traits>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigAsset.h"

namespace platform::assets {

class Resources {
public:
    // T: an asset kind, Asset, or a registered config type (the config asset's As<T>()). Null when there is
    // no such resource or it is of another type; never throws for missing content.
    template <class T>
    static T* Load(std::string_view name) {
        Asset* asset = AssetSystem::Instance().LoadResource(name);
        if (!asset) return nullptr;
        if constexpr (std::is_base_of_v<Asset, T>) {
            return dynamic_cast<T*>(asset);
        } else {
            auto* config = dynamic_cast<ConfigAsset*>(asset);
            return config ? config->As<T>() : nullptr;
        }
    }
};

}  // namespace platform::assets
