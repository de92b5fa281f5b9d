/*
 * Keeps one process-wide map from component type name to factory, which all four static methods
 * reach through Registry(). A factory must be registered before Find can return it.
 */
#include "platform/assets/ComponentFactoryRegistry.h"

#include <map>

namespace platform::assets {

namespace {
std::map<std::string, ComponentFactoryRegistry::Factory, std::less<>>& Registry() {
    // Built on first call, so registering from another file's static initialiser does not depend
    // on initialisation order.
    static std::map<std::string, ComponentFactoryRegistry::Factory, std::less<>> registry;
    return registry;
}
}  // namespace

bool ComponentFactoryRegistry::Register(std::string typeName, Factory factory) {
    // Refusing empty factories means that an empty result from Find can only mean an unknown name.
    if (typeName.empty() || !factory) return false;
    Registry()[std::move(typeName)] = std::move(factory);
    return true;
}

bool ComponentFactoryRegistry::Unregister(std::string_view typeName) {
    auto& registry = Registry();
    auto it = registry.find(typeName);
    if (it == registry.end()) return false;
    registry.erase(it);
    return true;
}

bool ComponentFactoryRegistry::Has(std::string_view typeName) {
    return Registry().find(typeName) != Registry().end();
}

ComponentFactoryRegistry::Factory ComponentFactoryRegistry::Find(std::string_view typeName) {
    auto it = Registry().find(typeName);
    return it == Registry().end() ? Factory{} : it->second;
}

}  // namespace platform::assets
