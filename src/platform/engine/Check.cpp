/*
 * Turns a failed check into one line, such as "Check failed: negative index [index >= 0] at
 * Foo.cpp:12", omitting the brackets when the condition is empty.
 */
#include "platform/engine/Check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/Log.h"

namespace platform::engine::detail {

void CheckFailed(std::string_view condition, std::string_view message, const char* file, int line) {
    std::string text = "Check failed: ";
    text.append(message);
    if (!condition.empty()) text.append(" [").append(condition).append("]");
    text.append(" at ").append(file).append(":").append(std::to_string(line));
#ifdef NDEBUG
    Log::Error(text);
#else
    std::fprintf(stderr, "%s\n", text.c_str());
    // Abort need not flush open streams.
    std::fflush(stderr);
    std::abort();
#endif
}

}  // namespace platform::engine::detail
