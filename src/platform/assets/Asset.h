// A loaded addressable asset (base: key, name, type) and the plain kinds: audio clip, sprite, sprite atlas,
// text and scene.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/engine/Math.h"

namespace platform::assets {

class AssetSystem;

class Asset {
public:
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    virtual ~Asset() = default;

    // Filled from the catalogue entry when the asset system loads it.
    const std::string& Key() const { return m_key; }
    const std::string& Name() const { return m_name; }
    AssetType Type() const { return m_type; }
    // The key, or the name when the entry has no key.
    const std::string& Id() const { return m_key.empty() ? m_name : m_key; }

protected:
    explicit Asset(AssetType type) : m_type(type) {}

private:
    friend class AssetSystem;

    std::string m_key;
    std::string m_name;
    AssetType m_type;
};

class AudioClipAsset final : public Asset {
public:
    static constexpr AssetType kAssetType = AssetType::AudioClip;
    explicit AudioClipAsset(float lengthSeconds) : Asset(kAssetType), m_length(lengthSeconds) {}
    // Source data: {"length": seconds}.
    static std::unique_ptr<AudioClipAsset> FromJson(const nlohmann::json& data, std::string& error);

    float Length() const { return m_length; }

private:
    float m_length;
};

class SpriteAsset final : public Asset {
public:
    static constexpr AssetType kAssetType = AssetType::Sprite;
    explicit SpriteAsset(engine::Vector2 size, std::string spriteName = {})
        : Asset(kAssetType), m_size(size), m_spriteName(std::move(spriteName)) {}
    // Source data: {"size": [width, height]}.
    static std::unique_ptr<SpriteAsset> FromJson(const nlohmann::json& data, std::string& error);

    engine::Vector2 Size() const { return m_size; }
    // Inside an atlas, the sprite's name there; else empty (the asset's Name() applies).
    const std::string& SpriteName() const { return m_spriteName; }

private:
    engine::Vector2 m_size;
    std::string m_spriteName;
};

class SpriteAtlasAsset final : public Asset {
public:
    static constexpr AssetType kAssetType = AssetType::SpriteAtlas;
    explicit SpriteAtlasAsset(std::vector<std::unique_ptr<SpriteAsset>> sprites)
        : Asset(kAssetType), m_sprites(std::move(sprites)) {}
    // Source data: {"sprites": {"name": [width, height], ...}}.
    static std::unique_ptr<SpriteAtlasAsset> FromJson(const nlohmann::json& data, std::string& error);

    // Null when the atlas has no sprite of that name.
    const SpriteAsset* GetSprite(std::string_view spriteName) const;
    size_t SpriteCount() const { return m_sprites.size(); }

private:
    std::vector<std::unique_ptr<SpriteAsset>> m_sprites;
};

class TextAsset final : public Asset {
public:
    static constexpr AssetType kAssetType = AssetType::Text;
    explicit TextAsset(std::string text) : Asset(kAssetType), m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Names a scene of the build; loading the scene itself is the scene manager's job.
class SceneAsset final : public Asset {
public:
    static constexpr AssetType kAssetType = AssetType::Scene;
    explicit SceneAsset(std::string sceneName) : Asset(kAssetType), m_sceneName(std::move(sceneName)) {}
    // Source data: {"scene": "SceneName"}.
    static std::unique_ptr<SceneAsset> FromJson(const nlohmann::json& data, std::string& error);

    const std::string& SceneName() const { return m_sceneName; }

private:
    std::string m_sceneName;
};

}  // namespace platform::assets
