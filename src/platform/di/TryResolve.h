// The one look-up a header may need without reading the container's own header: the object bound to T in
// a container or its parents, or null (as DiContainer::TryResolve<T>).
#pragma once

#include "platform/di/DiFwd.h"
#include "platform/di/TypeKey.h"

namespace platform::di {

void* TryResolveIn(DiContainer& container, const TypeKey& contract);

template <class T>
T* TryResolveIn(DiContainer& container) {
    return static_cast<T*>(TryResolveIn(container, TypeKey::Of<T>()));
}

}  // namespace platform::di
