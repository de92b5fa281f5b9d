// Loud checks for wiring faults and misuse: a missing binding, a stale handle, a call that is not allowed
// here. Debug builds print the message with file and line and abort; release builds log one error line
// and return the stated value, so the game limps on instead of skipping required work in silence.
//
//   ENGINE_CHECK(m_stateMachine, "no state machine bound to " + name);       // in a void function
//   ENGINE_CHECK_V(index >= 0, false, "negative index");                    // returns false
//   ENGINE_FAIL("unreachable");                                             // no return
//
// Optional services that may be absent keep ordinary `if` checks; these are for what must be there.
#pragma once

#include <string>
#include <string_view>

namespace platform::engine::detail {
// Aborts in debug builds; logs an error line in release builds.
void CheckFailed(std::string_view condition, std::string_view message, const char* file, int line);
}  // namespace platform::engine::detail

#define ENGINE_CHECK_V(condition, value, message)                                             \
    do {                                                                                      \
        if (!(condition)) [[unlikely]] {                                                      \
            ::platform::engine::detail::CheckFailed(#condition, message, __FILE__, __LINE__); \
            return value;                                                                     \
        }                                                                                     \
    } while (false)

#define ENGINE_CHECK(condition, message) ENGINE_CHECK_V(condition, , message)

#define ENGINE_FAIL(message) ::platform::engine::detail::CheckFailed("", message, __FILE__, __LINE__)
