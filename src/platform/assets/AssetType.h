// The kinds of addressable assets, and where one lives: the catalogue's answer to a label query.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::assets {

enum class AssetType { ObjectTemplate, Config, AudioClip, Sprite, SpriteAtlas, Text, Scene };

// The catalogue's spelling: "ObjectTemplate", "Config", "AudioClip", "Sprite", "SpriteAtlas", "Text", "Scene".
std::string_view ToString(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view text);

// One catalogue entry as a label query reports it.
struct ResourceLocation {
    std::string primaryKey;  // the entry's key, or its name when it has no key; loads accept it
    std::string name;        // the address name, may be empty
    AssetType resourceType = AssetType::Config;
    std::string internalId;  // the source: a content-relative path, "inline:<id>" or "builder:<id>"
};

using ResourceLocations = std::vector<ResourceLocation>;

}  // namespace platform::assets
