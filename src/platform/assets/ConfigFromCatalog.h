// Configuration objects made at once from catalogue entries, for configurations that name other
// configurations by key (a catalogue's strategy, a game configuration's tables).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/ConfigAsset.h"

namespace platform::assets {

// The JSON document of a config entry: its inline data, or its file under the content root.
// Throws std::invalid_argument when there is none to read.
nlohmann::json ReadEntryDocument(const AssetCatalog& catalog, const AssetEntry& entry);

// The entry `key` made as a T now, kept alive by the object that owns it. `what` starts every error
// message and `kind` names T in it. Throws std::invalid_argument.
template <class T>
std::shared_ptr<T> MakeConfig(const std::string& key, const AssetCatalog& catalog, const std::string& what,
                              const std::string& kind) {
    const AssetEntry* entry = catalog.Find(key);
    if (!entry) throw std::invalid_argument(what + " is not in the catalogue");
    if (entry->type != AssetType::Config) throw std::invalid_argument(what + " is not a Config");
    if (entry->source == AssetSource::Builder) {
        const AssetBuilder* builder = catalog.FindBuilder(*entry);
        if (!builder) throw std::invalid_argument(what + " has no builder");
        std::shared_ptr<Asset> asset = (*builder)();
        auto* config = dynamic_cast<ConfigAsset*>(asset.get());
        T* made = config ? config->As<T>() : nullptr;
        if (!made) throw std::invalid_argument(what + " is not a " + kind);
        return std::shared_ptr<T>(asset, made);
    }
    if (!ConfigTypeRegistry::Converts(entry->configType, typeid(T))) {
        throw std::invalid_argument(what + " has configType \"" + entry->configType + "\", not a " + kind);
    }
    std::shared_ptr<detail::IConfigObject> owner =
        ConfigTypeRegistry::Create(entry->configType, ReadEntryDocument(catalog, *entry));
    T* made = owner ? static_cast<T*>(owner->As(typeid(T))) : nullptr;
    if (!made) throw std::invalid_argument(what + " could not be made");
    return std::shared_ptr<T>(owner, made);
}

}  // namespace platform::assets
