// One look of the player and the money from which it applies.
#pragma once

#include <cstdint>

#include "platform/assets/AssetReference.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

struct RichMeshInfo {
    platform::assets::AssetReference meshReference;
    int32_t boundaryMoneyValue = 0;
    // The instantiated look, filled at run time.
    platform::engine::Ref<platform::engine::GameObject> meshObject;
};

}  // namespace Content::VaultrunContent
