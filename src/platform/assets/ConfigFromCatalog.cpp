/*
 * Fetches a config entry's JSON, either from the entry itself or by reading and parsing its file.
 */
#include "platform/assets/ConfigFromCatalog.h"

#include <fstream>
#include <sstream>

namespace platform::assets {

nlohmann::json ReadEntryDocument(const AssetCatalog& catalog, const AssetEntry& entry) {
    // Inline entries return before any path is resolved, so they need no file.
    if (entry.source == AssetSource::Inline) return entry.data;
    const std::optional<std::filesystem::path> path = catalog.ResolvePath(entry);
    if (!path) throw std::invalid_argument("asset \"" + entry.Id() + "\" has no readable source");
    std::ifstream file(*path, std::ios::binary);
    if (!file) throw std::invalid_argument("cannot read " + path->string());
    std::stringstream text;
    text << file.rdbuf();
    // Malformed text leaves as the JSON library's own parse exception, not as
    // std::invalid_argument.
    return nlohmann::json::parse(text.str());
}

}  // namespace platform::assets
