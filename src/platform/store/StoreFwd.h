// Declarations of the store package's classes, for headers that only name them by pointer or reference.
#pragma once

namespace platform::store {
class IKeyValueStore;
}  // namespace platform::store
