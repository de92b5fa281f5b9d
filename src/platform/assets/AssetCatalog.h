// The catalogue of addressable assets: entries by key (a GUID) and/or address name, with labels, a type and a
// source (a file under the content root, inline data, or a C++ builder registered under the key or name).
//
// content/catalog.json:
//   { "assets": [
//       { "key": "0123456789abcdef0123456789abcdef",   32 lower-case hex digits; optional if "name" is given
//         "name": "MenuPanel",                         address name; optional if "key" is given
//         "type": "ObjectTemplate",                    ObjectTemplate | Config | AudioClip | Sprite |
//                                                      SpriteAtlas | Text | Scene
//         "labels": ["Preload"],                       optional
//         "path": "panels/menu.json",                  exactly one source: "path" (relative to the content
//         "data": { ... },                             root, no ".." and not absolute), inline "data", or
//         "builder": true,                             a builder registered in code under the key or name
//         "resources": true,                           optional: found by Resources::Load by its name
//         "rootComponents": ["UIPanel"],               optional, templates only: root component type names
//         "configType": "GameConfig" } ] }             optional, configs only: a ConfigTypeRegistry name
// Source data per type: a template description (ObjectTemplate.h); a config's JSON document; {"length": s};
// {"size": [w, h]}; {"sprites": {"name": [w, h]}}; a text file's bytes (inline: a JSON string);
// {"scene": "Name"}. Unknown fields are errors, so a misspelt one does not go unnoticed.
//
// A key or name is only ever looked up here: nothing asked for by key becomes a file path.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/ObjectTemplate.h"

namespace platform::assets {

enum class AssetSource { File, Inline, Builder };

struct AssetEntry {
    std::string key{};   // 32 lower-case hex digits, or empty
    std::string name{};  // address name, or empty
    AssetType type = AssetType::Config;
    std::vector<std::string> labels{};
    AssetSource source = AssetSource::Builder;
    std::string path{};     // File: relative to the content root
    nlohmann::json data{};  // Inline
    bool resources = false;
    std::vector<std::string> rootComponents{};
    std::string configType{};

    // The key, or the name when there is no key.
    const std::string& Id() const { return key.empty() ? name : key; }
    bool HasLabel(std::string_view label) const;
    ResourceLocation Location() const;
};

// Makes the asset of a builder-sourced entry; a fault is an exception, which fails the load.
using AssetBuilder = std::function<std::unique_ptr<Asset>()>;

class AssetCatalog {
public:
    // Replaces the entries with the file's; builders registered in code stay. Empty on success, else what is
    // wrong (the catalogue is then unchanged).
    std::string LoadFromFile(const std::filesystem::path& file, const std::filesystem::path& contentRoot);
    std::string LoadFromJson(const nlohmann::json& document, const std::filesystem::path& contentRoot);

    // Adds an entry made in code. Empty on success, else why it was refused (the same rules as the file).
    std::string Add(AssetEntry entry);
    // Registers the builder of an entry. When no entry has that key or name, one is added (a key when
    // keyOrName is a GUID, else a name). False, with a warning, when an entry of that key or name has
    // another type or source.
    bool RegisterBuilder(const std::string& keyOrName, AssetType type, AssetBuilder builder);
    bool RegisterTemplateBuilder(const std::string& keyOrName, ObjectTemplate::Builder builder,
                                 std::vector<std::string> rootComponents = {});

    // By key first, then by name; null when unknown.
    const AssetEntry* Find(std::string_view keyOrName) const;
    // An entry marked "resources" with that name.
    const AssetEntry* FindResource(std::string_view name) const;
    // The builder for an entry: registered under its key, else under its name.
    const AssetBuilder* FindBuilder(const AssetEntry& entry) const;
    // Catalogue order.
    std::vector<const AssetEntry*> WithLabel(std::string_view label) const;
    const std::vector<AssetEntry>& Entries() const { return m_entries; }

    const std::filesystem::path& ContentRoot() const { return m_contentRoot; }
    void SetContentRoot(std::filesystem::path root) { m_contentRoot = std::move(root); }
    // The file of a File entry, under the content root; nullopt for other sources or a path that leaves it.
    std::optional<std::filesystem::path> ResolvePath(const AssetEntry& entry) const;

    void Clear();

    static bool IsGuid(std::string_view text);
    // Relative, "/"-separated, no ".." segment, no backslash or drive: it cannot leave the root it is put under.
    static bool IsSafeRelativePath(std::string_view path);

private:
    std::string Validate(const AssetEntry& entry) const;
    void Insert(AssetEntry entry);
    void Reindex();

    // Looked up by a string_view as it stands: a look-up copies no string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>;

    std::vector<AssetEntry> m_entries;
    Index m_byKey;
    Index m_byName;
    std::map<std::string, AssetBuilder, std::less<>> m_builders;
    std::map<std::string, AssetType, std::less<>> m_builderTypes;
    std::filesystem::path m_contentRoot;
};

}  // namespace platform::assets
