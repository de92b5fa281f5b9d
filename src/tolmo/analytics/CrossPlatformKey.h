// A key that differs per store (ad-unit ids, service keys): one for Android, one for everywhere else.
#pragma once

#include <string>
#include <utility>

namespace Tolmo::Analytics {

struct CrossPlatformKey {
    CrossPlatformKey() = default;
    CrossPlatformKey(std::string android, std::string ios)
        : m_androidKey(std::move(android)), m_iosKey(std::move(ios)) {}

    // The Android key on Android, the iOS key everywhere else.
    const std::string& GetKey() const;

    std::string m_androidKey;
    std::string m_iosKey;
};

}  // namespace Tolmo::Analytics
