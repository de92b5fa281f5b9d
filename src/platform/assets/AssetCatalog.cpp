/*
 * Keeps a list of asset entries with two indexes over it, one by key and one by name, and a
 * separate store of code-registered builders. Entries from a file or from code are checked before
 * they join the list, so an identifier leads to at most one entry. A file load is assembled in a
 * temporary catalogue and taken over only when every entry has passed. Builders live apart from
 * the entries, so a load can replace the list and then put back entries for builders the file does
 * not mention. Positions in the indexes refer to the list, so the three must change together.
 */
#include "platform/assets/AssetCatalog.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace platform::assets {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Appends to out as it goes, so a bad item leaves the earlier ones there; the caller then rejects
// the whole entry. An empty array is accepted.
bool ReadStringList(const json& value, std::vector<std::string>& out) {
    if (!value.is_array()) return false;
    for (const auto& item : value) {
        if (!item.is_string() || item.get<std::string>().empty()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

// Empty on success.
std::string ParseEntry(const json& j, AssetEntry& entry) {
    if (!j.is_object()) return "an entry must be a JSON object";
    // Counts how many of path, data and builder were seen. Each one sets entry.source, so with two
    // of them the last would win; the check after the loop turns that into an error instead.
    int sources = 0;
    for (const auto& [field, value] : j.items()) {
        if (field == "key" || field == "name" || field == "path" || field == "configType") {
            if (!value.is_string()) return "\"" + field + "\" must be a string";
            std::string text = value.get<std::string>();
            if (field == "key") entry.key = std::move(text);
            if (field == "name") entry.name = std::move(text);
            if (field == "configType") entry.configType = std::move(text);
            if (field == "path") {
                entry.path = std::move(text);
                entry.source = AssetSource::File;
                ++sources;
            }
        } else if (field == "type") {
            const auto type = value.is_string() ? ParseAssetType(value.get<std::string>()) : std::nullopt;
            if (!type)
                return "\"type\" must be one of ObjectTemplate, Config, AudioClip, Sprite, SpriteAtlas, Text, Scene";
            entry.type = *type;
        } else if (field == "labels" || field == "rootComponents") {
            if (!ReadStringList(value, field == "labels" ? entry.labels : entry.rootComponents)) {
                return "\"" + field + "\" must be an array of non-empty strings";
            }
        } else if (field == "data") {
            // Any JSON value counts as inline data here, even null; its shape is not checked at
            // this stage.
            entry.data = value;
            entry.source = AssetSource::Inline;
            ++sources;
        } else if (field == "builder") {
            // False is refused rather than ignored, since a builder field that is present counts
            // as the entry's source.
            if (!value.is_boolean() || !value.get<bool>()) return "\"builder\" can only be true";
            entry.source = AssetSource::Builder;
            ++sources;
        } else if (field == "resources") {
            if (!value.is_boolean()) return "\"resources\" must be true or false";
            entry.resources = value.get<bool>();
        } else {
            return "unknown field '" + field + "'";
        }
    }
    // Needed because AssetEntry starts out as Config: without this check an entry that omits its
    // type would pass as a config.
    if (!j.contains("type")) return "\"type\" is missing";
    if (sources != 1) return "exactly one of \"path\", \"data\" or \"builder\" is needed";
    return {};
}

}  // namespace

bool AssetEntry::HasLabel(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The internal id tells the sources apart: a file entry gives its relative path, while an inline
// entry named Prices with no key gives "inline:Prices".
ResourceLocation AssetEntry::Location() const {
    ResourceLocation location;
    location.primaryKey = Id();
    location.name = name;
    location.resourceType = type;
    switch (source) {
        case AssetSource::File:
            location.internalId = path;
            break;
        case AssetSource::Inline:
            location.internalId = "inline:" + Id();
            break;
        case AssetSource::Builder:
            location.internalId = "builder:" + Id();
            break;
    }
    return location;
}

// Upper-case digits do not count, so 32 digits containing an 'A' are treated as a name by
// RegisterBuilder, not as a key.
bool AssetCatalog::IsGuid(std::string_view text) {
    if (text.size() != 32) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool AssetCatalog::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second pass starts at 2,
    // equal to the size, and finds an empty segment. "a//b" fails the same way, while a "."
    // segment is accepted.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (segment.empty() || segment == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Compares the entry with those already in the catalogue and changes nothing, so it has to run
// before Insert.
std::string AssetCatalog::Validate(const AssetEntry& entry) const {
    if (entry.key.empty() && entry.name.empty()) return "an entry needs a \"key\" or a \"name\"";
    if (!entry.key.empty() && !IsGuid(entry.key)) {
        return "key '" + entry.key + "' is not 32 lower-case hexadecimal digits";
    }
    // Keys and names share one lookup, so neither may shadow the other.
    for (const std::string* id : {&entry.key, &entry.name}) {
        if (id->empty()) continue;
        if (m_byKey.count(*id) || m_byName.count(*id)) return "'" + *id + "' is already in the catalogue";
    }
    // The loop above sees only stored entries, so an entry whose own key and name are equal has to
    // be caught here.
    if (!entry.key.empty() && entry.key == entry.name) return "'" + entry.key + "' is both key and name";
    if (entry.source == AssetSource::File && !IsSafeRelativePath(entry.path)) {
        return "path '" + entry.path + "' must be relative and stay inside the content root";
    }
    if (entry.resources && entry.name.empty()) return "a \"resources\" entry needs a \"name\"";
    if (!entry.rootComponents.empty() && entry.type != AssetType::ObjectTemplate) {
        return "\"rootComponents\" is only for object templates";
    }
    if (!entry.configType.empty() && entry.type != AssetType::Config) return "\"configType\" is only for configs";
    return {};
}

// Does no checking: an identifier already present would have its index silently redirected to the
// new entry. The position is taken before push_back, so it is the one the entry is about to
// occupy.
void AssetCatalog::Insert(AssetEntry entry) {
    const size_t index = m_entries.size();
    if (!entry.key.empty()) m_byKey[entry.key] = index;
    if (!entry.name.empty()) m_byName[entry.name] = index;
    m_entries.push_back(std::move(entry));
}

void AssetCatalog::Reindex() {
    m_byKey.clear();
    m_byName.clear();
    // The list is moved aside first because Insert appends to m_entries; replaying it in order
    // keeps the catalogue order.
    std::vector<AssetEntry> entries = std::move(m_entries);
    m_entries.clear();
    for (auto& entry : entries) Insert(std::move(entry));
}

std::string AssetCatalog::Add(AssetEntry entry) {
    std::string error = Validate(entry);
    if (error.empty()) Insert(std::move(entry));
    return error;
}

std::string AssetCatalog::LoadFromFile(const fs::path& file, const fs::path& contentRoot) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the catalogue " + file.string();
    std::stringstream text;
    text << in.rdbuf();
    json document;
    try {
        document = json::parse(text.str());
    } catch (const json::exception& e) {
        return file.string() + ": " + e.what();
    }
    std::string error = LoadFromJson(document, contentRoot);
    // Errors gather context on the way up, for example "catalog.json: assets[2]: \"type\" is
    // missing".
    return error.empty() ? error : file.string() + ": " + error;
}

std::string AssetCatalog::LoadFromJson(const json& document, const fs::path& contentRoot) {
    if (!document.is_object() || !document.contains("assets") || !document["assets"].is_array()) {
        return "the catalogue must be an object with an \"assets\" array";
    }
    for (const auto& [field, unused] : document.items()) {
        if (field != "assets") return "unknown field '" + field + "'";
    }
    // Entries are checked against each other in this temporary catalogue, not against the current
    // ones, so reloading the same file causes no duplicate errors. An early return leaves this
    // catalogue as it was.
    AssetCatalog fresh;
    const json& assets = document["assets"];
    for (size_t i = 0; i < assets.size(); ++i) {
        AssetEntry entry;
        std::string error = ParseEntry(assets[i], entry);
        if (error.empty()) error = fresh.Add(std::move(entry));
        if (!error.empty()) return "assets[" + std::to_string(i) + "]: " + error;
    }
    // Only the list is taken over; the indexes here still describe the old entries until Reindex
    // runs, so no look-up may come between.
    m_entries = std::move(fresh.m_entries);
    m_contentRoot = contentRoot;
    Reindex();
    // Builders whose assets the file does not describe keep their code-made entries.
    for (const auto& [id, type] : m_builderTypes) {
        if (Find(id)) continue;
        AssetEntry entry;
        (IsGuid(id) ? entry.key : entry.name) = id;
        entry.type = type;
        entry.source = AssetSource::Builder;
        Insert(std::move(entry));
    }
    return {};
}

bool AssetCatalog::RegisterBuilder(const std::string& keyOrName, AssetType type, AssetBuilder builder) {
    if (keyOrName.empty() || !builder) return false;
    if (const AssetEntry* existing = Find(keyOrName)) {
        // A matching builder entry, from the file or an earlier registration, is reused as it is,
        // keeping its labels and other fields.
        if (existing->source != AssetSource::Builder || existing->type != type) {
            engine::Log::Warning("Asset '" + keyOrName + "' is a " + std::string(ToString(existing->type)) +
                                 " that is not built in code; its builder is ignored.");
            return false;
        }
    } else {
        AssetEntry entry;
        (IsGuid(keyOrName) ? entry.key : entry.name) = keyOrName;
        entry.type = type;
        entry.source = AssetSource::Builder;
        const std::string error = Add(std::move(entry));
        if (!error.empty()) {
            engine::Log::Warning("Builder for asset '" + keyOrName + "' refused: " + error);
            return false;
        }
    }
    // Reached only once a fitting entry exists. Registering the same identifier again replaces the
    // earlier builder.
    m_builders[keyOrName] = std::move(builder);
    m_builderTypes[keyOrName] = type;
    return true;
}

bool AssetCatalog::RegisterTemplateBuilder(const std::string& keyOrName, ObjectTemplate::Builder builder,
                                           std::vector<std::string> rootComponents) {
    // Checked before wrapping, because the lambda below is never empty and RegisterBuilder could
    // not notice a missing builder inside it.
    if (!builder) return false;
    return RegisterBuilder(
        keyOrName, AssetType::ObjectTemplate,
        [builder = std::move(builder), roots = std::move(rootComponents)]() -> std::unique_ptr<Asset> {
            // The captures are passed on without being moved from, so the builder can run many
            // times, giving a new ObjectTemplate each time.
            return std::make_unique<ObjectTemplate>(builder, roots);
        });
}

// The pointer leads into m_entries, so it holds only until entries are added, reloaded or cleared.
const AssetEntry* AssetCatalog::Find(std::string_view keyOrName) const {
    if (auto it = m_byKey.find(keyOrName); it != m_byKey.end()) return &m_entries[it->second];
    if (auto it = m_byName.find(keyOrName); it != m_byName.end()) return &m_entries[it->second];
    return nullptr;
}

// Searches names only: a key finds nothing here, nor does a named entry that is not marked as a
// resource.
const AssetEntry* AssetCatalog::FindResource(std::string_view name) const {
    auto it = m_byName.find(name);
    if (it == m_byName.end() || !m_entries[it->second].resources) return nullptr;
    return &m_entries[it->second];
}

// Trying both identifiers matters when an entry has a key and a name but its builder was
// registered under the name alone.
const AssetBuilder* AssetCatalog::FindBuilder(const AssetEntry& entry) const {
    for (const std::string* id : {&entry.key, &entry.name}) {
        if (id->empty()) continue;
        if (auto it = m_builders.find(*id); it != m_builders.end()) return &it->second;
    }
    return nullptr;
}

std::vector<const AssetEntry*> AssetCatalog::WithLabel(std::string_view label) const {
    std::vector<const AssetEntry*> out;
    for (const auto& entry : m_entries) {
        if (entry.HasLabel(label)) out.push_back(&entry);
    }
    return out;
}

std::optional<fs::path> AssetCatalog::ResolvePath(const AssetEntry& entry) const {
    if (entry.source != AssetSource::File || !IsSafeRelativePath(entry.path)) return std::nullopt;
    // Normalising works on the path text alone, so the file need not exist for a path to be
    // returned.
    const fs::path root = m_contentRoot.lexically_normal();
    const fs::path full = (m_contentRoot / entry.path).lexically_normal();
    // Belt and braces: the path was checked when it entered the catalogue, but entries are plain data.
    const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    // Paths are compared element by element, so "content2/a" is not taken to lie under "content".
    // A root written "content/" ends in an empty element that the full path lacks; the second
    // condition lets that one difference through.
    if (rootEnd != root.end() && !(std::next(rootEnd) == root.end() && rootEnd->empty())) return std::nullopt;
    return full;
}

// Unlike a load, this drops the builders too, so a later load has no code-made entries to put back
// until they are registered again.
void AssetCatalog::Clear() {
    m_entries.clear();
    m_byKey.clear();
    m_byName.clear();
    m_builders.clear();
    m_builderTypes.clear();
    m_contentRoot.clear();
}

}  // namespace platform::assets
