// A material: a shader name and a bag of named properties (colours, floats, ints, vectors, texture keys)
// that game code sets and the front end reads when it draws.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Math.h"

namespace platform::engine {

class Material {
public:
    static constexpr std::string_view kColorProperty = "_Color";

    explicit Material(std::string shader = "Standard", std::string name = "");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;
    Material(Material&&) noexcept = default;
    Material& operator=(Material&&) noexcept = default;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Shader() const { return m_shader; }
    void SetShader(std::string shader) { m_shader = std::move(shader); }

    // The main colour, "_Color".
    engine::Color Color() const { return GetColor(kColorProperty); }
    void SetColor(engine::Color color) { SetColor(kColorProperty, color); }

    // True when the property was set under any kind.
    bool HasProperty(std::string_view name) const;

    // Getters answer a neutral value for a property never set: clear colour, 0, empty key.
    void SetColor(std::string_view name, engine::Color color);
    engine::Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 value);
    Vector4 GetVector(std::string_view name) const;
    // Textures are asset keys; the front end resolves them.
    void SetTexture(std::string_view name, std::string key);
    const std::string& GetTexture(std::string_view name) const;

    // Takes every property of `other`, keeping this material's name and shader.
    void CopyPropertiesFromMaterial(const Material& other);

    template <class T>
    using PropertyMap = std::map<std::string, T, std::less<>>;
    const PropertyMap<engine::Color>& Colors() const { return m_colors; }
    const PropertyMap<float>& Floats() const { return m_floats; }
    const PropertyMap<int>& Ints() const { return m_ints; }
    const PropertyMap<Vector4>& Vectors() const { return m_vectors; }
    const PropertyMap<std::string>& Textures() const { return m_textures; }

private:
    std::string m_shader;
    std::string m_name;
    PropertyMap<engine::Color> m_colors;
    PropertyMap<float> m_floats;
    PropertyMap<int> m_ints;
    PropertyMap<Vector4> m_vectors;
    PropertyMap<std::string> m_textures;
};

}  // namespace platform::engine
