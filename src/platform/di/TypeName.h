// Readable C++ type names for error messages and log lines.
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace platform::di {

// The demangled name ("platform::di::SignalBus"), or the raw name when demangling is unavailable.
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace platform::di
