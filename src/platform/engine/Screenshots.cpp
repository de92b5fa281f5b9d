#include "platform/engine/Screenshots.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"

namespace platform::engine {

bool Screenshots::IsValidName(std::string_view name) {
    constexpr size_t kMaxLength = 64;
    if (name.empty() || name.size() > kMaxLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool Screenshots::Request(std::string_view name) {
    if (!IsValidName(name)) {
        Log::Error("Screenshot name '" + std::string(name) +
                   "' refused: use 1 to 64 letters, digits, '-' or '_' (it becomes a file name).");
        return false;
    }
    return Engine::Require().Service<Screenshots>().Add(name);
}

bool Screenshots::Add(std::string_view name) {
    // A name asked for again before it was taken is one screenshot, so the list stays as small as the
    // set of names however often a game asks.
    if (std::find(m_pending.begin(), m_pending.end(), name) == m_pending.end()) m_pending.emplace_back(name);
    return true;
}

std::vector<std::string> Screenshots::TakePending() {
    return std::exchange(m_pending, {});
}

}  // namespace platform::engine
