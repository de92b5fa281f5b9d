/*
 * Builds audio clip, sprite, sprite atlas and scene assets from JSON, and finds sprites inside an
 * atlas. Each FromJson checks the shape and the field names before it constructs the asset, and
 * returns null with a message in error when a check fails. Pass error in empty: the general
 * messages are written just when it is still empty, so old text would hide them.
 */
#include "platform/assets/Asset.h"

#include <nlohmann/json.hpp>

namespace platform::assets {

namespace {

// Zero is accepted, negative numbers are not. For [-1, 5] size is already overwritten when this
// returns false, so callers must not use it after a failure.
bool ReadSize(const nlohmann::json& value, engine::Vector2& size) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    size = {value[0].get<float>(), value[1].get<float>()};
    return size.x >= 0 && size.y >= 0;
}

// Stops at the first field outside the allowed list. Missing fields pass, so the callers test for
// those themselves, and they check that data is an object first.
bool OnlyFields(const nlohmann::json& data, std::initializer_list<std::string_view> allowed, std::string& error) {
    for (const auto& [field, value] : data.items()) {
        bool known = false;
        for (std::string_view name : allowed) known = known || field == name;
        if (!known) {
            error = "unknown field '" + field + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<AudioClipAsset> AudioClipAsset::FromJson(const nlohmann::json& data, std::string& error) {
    if (!data.is_object() || !OnlyFields(data, {"length"}, error)) {
        // OnlyFields has already named an unknown field; this text covers data that is not an
        // object.
        if (error.empty()) error = "an audio clip is an object {\"length\": seconds}";
        return nullptr;
    }
    const auto it = data.find("length");
    if (it == data.end() || !it->is_number() || it->get<double>() < 0) {
        error = "an audio clip needs a non-negative \"length\"";
        return nullptr;
    }
    return std::make_unique<AudioClipAsset>(it->get<float>());
}

std::unique_ptr<SpriteAsset> SpriteAsset::FromJson(const nlohmann::json& data, std::string& error) {
    engine::Vector2 size{};
    // The order of these tests matters: data is const, and operator[] on a const JSON object is
    // undefined for a missing field, so contains() has to pass first.
    if (!data.is_object() || !OnlyFields(data, {"size"}, error) || !data.contains("size") ||
        !ReadSize(data["size"], size)) {
        if (error.empty()) error = "a sprite is an object {\"size\": [width, height]}";
        return nullptr;
    }
    return std::make_unique<SpriteAsset>(size);
}

std::unique_ptr<SpriteAtlasAsset> SpriteAtlasAsset::FromJson(const nlohmann::json& data, std::string& error) {
    if (!data.is_object() || !OnlyFields(data, {"sprites"}, error) || !data.contains("sprites") ||
        !data["sprites"].is_object()) {
        if (error.empty()) error = "a sprite atlas is an object {\"sprites\": {\"name\": [width, height]}}";
        return nullptr;
    }
    std::vector<std::unique_ptr<SpriteAsset>> sprites;
    // One bad size rejects the whole atlas, while an empty "sprites" object gives an atlas with no
    // sprites.
    for (const auto& [name, value] : data["sprites"].items()) {
        engine::Vector2 size{};
        if (!ReadSize(value, size)) {
            error = "sprite '" + name + "' needs a size [width, height]";
            return nullptr;
        }
        sprites.push_back(std::make_unique<SpriteAsset>(size, name));
    }
    return std::make_unique<SpriteAtlasAsset>(std::move(sprites));
}

// The sprite returned belongs to the atlas and lasts as long as the atlas does.
const SpriteAsset* SpriteAtlasAsset::GetSprite(std::string_view spriteName) const {
    for (const auto& sprite : m_sprites) {
        if (sprite->SpriteName() == spriteName) return sprite.get();
    }
    return nullptr;
}

std::unique_ptr<SceneAsset> SceneAsset::FromJson(const nlohmann::json& data, std::string& error) {
    if (!data.is_object() || !OnlyFields(data, {"scene"}, error) || !data.contains("scene") ||
        !data["scene"].is_string() || data["scene"].get<std::string>().empty()) {
        if (error.empty()) error = "a scene asset is an object {\"scene\": \"SceneName\"}";
        return nullptr;
    }
    return std::make_unique<SceneAsset>(data["scene"].get<std::string>());
}

}  // namespace platform::assets
