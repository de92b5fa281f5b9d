/*
 * Builds config assets and keeps the process-wide map of config deserializers. The header's
 * templates wrap a typed object or deserializer in a type-erased form and pass it here. Create
 * then runs the maker stored under a name, while Converts answers from the type list stored beside
 * it, without making an object.
 */
#include "platform/assets/ConfigAsset.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace platform::assets {

namespace {

// The types are T followed by its listed bases, the same set that the maker's ConfigObject answers
// in As().
struct Registration {
    ConfigTypeRegistry::Maker maker;
    std::vector<std::type_index> types;
};

std::map<std::string, Registration, std::less<>>& Registry() {
    static std::map<std::string, Registration, std::less<>> registry;
    return registry;
}

}  // namespace

ConfigAsset::ConfigAsset(nlohmann::json document, std::string configType, std::unique_ptr<detail::IConfigObject> object)
    : Asset(kAssetType),
      m_document(std::make_unique<const nlohmann::json>(std::move(document))),
      m_configType(std::move(configType)),
      m_object(std::move(object)) {}

// Defined here because the header only forward-declares the JSON type, and destroying m_document
// needs its full definition.
ConfigAsset::~ConfigAsset() = default;

std::unique_ptr<ConfigAsset> ConfigAsset::WithObject(std::string configType,
                                                     std::unique_ptr<detail::IConfigObject> object) {
    // The document is a JSON null, so Json() still has a value to refer to.
    return std::make_unique<ConfigAsset>(nlohmann::json(), std::move(configType), std::move(object));
}

void ConfigTypeRegistry::RegisterRaw(std::string typeName, Maker maker, std::vector<std::type_index> types) {
    // Maker and type list are replaced together, so Converts cannot describe an earlier
    // registration of the name.
    Registry()[std::move(typeName)] = Registration{std::move(maker), std::move(types)};
}

bool ConfigTypeRegistry::Unregister(std::string_view typeName) {
    auto& registry = Registry();
    auto it = registry.find(typeName);
    if (it == registry.end()) return false;
    registry.erase(it);
    return true;
}

bool ConfigTypeRegistry::Has(std::string_view typeName) {
    return Registry().find(typeName) != Registry().end();
}

bool ConfigTypeRegistry::Converts(std::string_view typeName, std::type_index type) {
    auto it = Registry().find(typeName);
    if (it == Registry().end()) return false;
    // Matches exact types only: a base of T that was not listed at registration gives false.
    return std::find(it->second.types.begin(), it->second.types.end(), type) != it->second.types.end();
}

std::unique_ptr<detail::IConfigObject> ConfigTypeRegistry::Create(std::string_view typeName,
                                                                  const nlohmann::json& doc) {
    auto it = Registry().find(typeName);
    if (it == Registry().end()) return nullptr;
    // Copy: a deserializer may register further types while it runs.
    Maker maker = it->second.maker;
    return maker(doc);
}

}  // namespace platform::assets
