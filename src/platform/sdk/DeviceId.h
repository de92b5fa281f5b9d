// The device's id for the analytics services: made once (32 hex digits from a generator of its own seeded
// with `seed`, never the world's random state, so seeded runs stay seeded) and kept in the store under
// "analytics_device_id". RandomDeviceSeed gives a real device its own.
#pragma once

#include <string>

#include "platform/store/IKeyValueStore.h"

namespace platform::sdk {

inline constexpr const char* kDeviceIdKey = "analytics_device_id";

std::string StoredDeviceId(store::IKeyValueStore& store, uint64_t seed);
uint64_t RandomDeviceSeed();

}  // namespace platform::sdk
