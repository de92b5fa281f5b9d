/*
 * Reads the device's id from the store, or builds one from the seed and stores it, so once an id
 * is kept, later calls return it whatever seed they pass.
 */
#include "platform/sdk/DeviceId.h"

#include <cstdio>
#include <random>

namespace platform::sdk {

uint64_t RandomDeviceSeed() {
    std::random_device entropy;
    return (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
}

std::string StoredDeviceId(store::IKeyValueStore& store, uint64_t seed) {
    std::string id = store.GetString(kDeviceIdKey);
    if (!id.empty()) return id;
    std::mt19937_64 generator(seed);
    // Two 16-digit halves plus the terminating zero.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                  static_cast<unsigned long long>(generator()));
    id = text;
    store.SetString(kDeviceIdKey, id);
    return id;
}

}  // namespace platform::sdk
