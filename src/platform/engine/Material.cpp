/*
 * Keeps a material's named properties in one map per value kind. Setters store through Put and
 * value getters read through Find, which answers a fallback for a missing name. Kinds don't share
 * names: after SetFloat("a", 1), GetInt("a") still answers 0.
 */
#include "platform/engine/Material.h"

namespace platform::engine {

namespace {
// The maps' std::less<> lets find take the string_view as it is, so a std::string key is built
// just for a new name.
template <class M, class V>
void Put(M& map, std::string_view name, V&& value) {
    auto it = map.find(name);
    if (it != map.end()) {
        it->second = std::forward<V>(value);
    } else {
        map.emplace(std::string(name), std::forward<V>(value));
    }
}

// V comes from the fallback, so it must match the map's value type: 0 for a float map would turn
// 0.5 into 0.
template <class M, class V>
V Find(const M& map, std::string_view name, V fallback) {
    auto it = map.find(name);
    return it != map.end() ? it->second : fallback;
}
}  // namespace

Material::Material(std::string shader, std::string name) : m_shader(std::move(shader)), m_name(std::move(name)) {}

bool Material::HasProperty(std::string_view name) const {
    return m_colors.contains(name) || m_floats.contains(name) || m_ints.contains(name) || m_vectors.contains(name) ||
           m_textures.contains(name);
}

void Material::SetColor(std::string_view name, engine::Color color) {
    Put(m_colors, name, color);
}
engine::Color Material::GetColor(std::string_view name) const {
    return Find(m_colors, name, engine::Color::Clear());
}
void Material::SetFloat(std::string_view name, float value) {
    Put(m_floats, name, value);
}
float Material::GetFloat(std::string_view name) const {
    return Find(m_floats, name, 0.0f);
}
void Material::SetInt(std::string_view name, int value) {
    Put(m_ints, name, value);
}
int Material::GetInt(std::string_view name) const {
    return Find(m_ints, name, 0);
}
void Material::SetVector(std::string_view name, Vector4 value) {
    Put(m_vectors, name, value);
}
Vector4 Material::GetVector(std::string_view name) const {
    return Find(m_vectors, name, Vector4(0.0f));
}
void Material::SetTexture(std::string_view name, std::string key) {
    Put(m_textures, name, std::move(key));
}

const std::string& Material::GetTexture(std::string_view name) const {
    // Static, so the reference returned for a missing name outlives the call.
    static const std::string kNone;
    auto it = m_textures.find(name);
    return it != m_textures.end() ? it->second : kNone;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Assignment replaces the whole map: a property that other lacks disappears here.
    m_colors = other.m_colors;
    m_floats = other.m_floats;
    m_ints = other.m_ints;
    m_vectors = other.m_vectors;
    m_textures = other.m_textures;
}

}  // namespace platform::engine
