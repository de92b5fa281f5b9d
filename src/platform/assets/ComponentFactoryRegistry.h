// Process-wide: component type names used by JSON object templates → the code that adds such a component.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/engine/EngineFwd.h"

namespace platform::assets {

class ComponentFactoryRegistry {
public:
    // Adds the component to the object, configured from the template's "params" (null when absent). A fault
    // in the params is an exception; it fails the instantiation that ran the factory.
    using Factory = std::function<void(engine::GameObject& gameObject, const nlohmann::json& params)>;

    // A second registration of a name replaces the first. False for an empty name or factory.
    static bool Register(std::string typeName, Factory factory);
    static bool Unregister(std::string_view typeName);
    static bool Has(std::string_view typeName);
    // A copy, so a factory may register others while it runs; empty for an unknown name.
    static Factory Find(std::string_view typeName);
};

}  // namespace platform::assets
