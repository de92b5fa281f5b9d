// Implemented by state behaviours that register themselves when their module's parts are bound: under
// their own class and interfaces, as the existing instance, queued for injection.
#pragma once

#include "platform/di/DiFwd.h"

namespace Tolmo::Modules {

class IContainerBound {
public:
    virtual ~IContainerBound() = default;
    virtual void BindInContainer(platform::di::DiContainer& container) = 0;
};

}  // namespace Tolmo::Modules
