/*
 * Converts asset kinds to and from their catalogue spelling by scanning one shared table, so both
 * directions agree on each name.
 */
#include "platform/assets/AssetType.h"

#include <array>
#include <utility>

namespace platform::assets {

namespace {
constexpr std::array<std::pair<AssetType, std::string_view>, 7> kNames{{
    {AssetType::ObjectTemplate, "ObjectTemplate"},
    {AssetType::Config, "Config"},
    {AssetType::AudioClip, "AudioClip"},
    {AssetType::Sprite, "Sprite"},
    {AssetType::SpriteAtlas, "SpriteAtlas"},
    {AssetType::Text, "Text"},
    {AssetType::Scene, "Scene"},
}};
}  // namespace

std::string_view ToString(AssetType type) {
    for (const auto& [value, name] : kNames) {
        if (value == type) return name;
    }
    // Reached for a value without a table row. ParseAssetType has no such name either, so
    // "Unknown" does not convert back.
    return "Unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view text) {
    for (const auto& [value, name] : kNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

}  // namespace platform::assets
