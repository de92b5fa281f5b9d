// A component that takes its dependencies from a container when its object is instantiated from a template.
#pragma once

#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"

namespace platform::assets {

// Components are type-erased in their objects, so the instantiation finds the injectable ones through this.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void Inject(di::DiContainer& container) = 0;
};

// Injects every IInjectable component under root (root included, inactive objects included), parents
// before children, each object's components in order. Components added by an Inject are not visited.
void InjectGameObject(engine::GameObject& root, di::DiContainer& container);

}  // namespace platform::assets
