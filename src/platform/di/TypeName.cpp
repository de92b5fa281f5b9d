/*
 * Feeds a type's raw name through the C++ ABI's demangler and falls back to that name if the call
 * fails.
 */
#include "platform/di/TypeName.h"

#include <cstdlib>
#include <memory>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace platform::di {

namespace {
std::string Demangle(const char* name) {
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it, after the text has
    // been copied into the returned string.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          &std::free);
    if (status == 0 && demangled) return demangled.get();
#endif
    return name;
}
}  // namespace

std::string TypeName(const std::type_info& type) {
    return Demangle(type.name());
}
std::string TypeName(std::type_index type) {
    return Demangle(type.name());
}

}  // namespace platform::di
