// How an item's 3D model is shown in the interface: a scale factor and an optional rotation of its own.
#pragma once

#include "platform/engine/Math.h"

namespace Modules::Core::Modules::Scripts::Model::Item {

class IItemView {
public:
    virtual ~IItemView() = default;
    virtual float MultipleScale() const = 0;
    virtual bool NeedOverrideRotation() const = 0;
    // Euler angles in degrees.
    virtual platform::engine::Vector3 OverrideRotation() const = 0;
};

}  // namespace Modules::Core::Modules::Scripts::Model::Item
