/*
 * Turns the JSON params of a template component into typed values, and walks object paths through
 * the transform tree. A caller builds a ParamReader, calls a Read overload for each key it knows
 * and ends with Done. Find notes the keys it hands out in m_read, and Done throws on a key missing
 * from that set; a value of the wrong kind throws as well, through Fail. Apart from the reader,
 * FindRelative resolves the paths held by ObjectLink, and ReportBrokenLink logs those that lead
 * nowhere.
 */
#include "game/template/TemplateParams.h"

#include <stdexcept>

#include "platform/engine/Log.h"

namespace Content::VaultrunContent {

using nlohmann::json;
using platform::engine::Color;
using platform::engine::Transform;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

const json& NullJson() {
    static const json null;  // an immutable constant, not run state
    return null;
}

bool IsNumberArray(const json& value, size_t size) {
    if (!value.is_array() || value.size() != size) return false;
    for (const auto& v : value) {
        if (!v.is_number()) return false;
    }
    return true;
}

}  // namespace

// The reader keeps a reference to the params, so the JSON must outlive it. Null params become the
// shared null constant, on which Has is false and Done finds nothing to check.
ParamReader::ParamReader(const json& params, std::string component)
    : m_params(params.is_null() ? NullJson() : params), m_component(std::move(component)) {
    if (!m_params.is_null() && !m_params.is_object()) Fail("", "params must be a JSON object");
}

// For component "MeshRenderer" and key "mesh" the text starts "MeshRenderer.mesh: "; an empty key
// drops the dot and blames the params as a whole.
void ParamReader::Fail(std::string_view key, std::string_view what) const {
    std::string message = m_component;
    if (!key.empty()) message += ".";
    message += std::string(key) + ": " + std::string(what);
    throw std::invalid_argument(message);
}

bool ParamReader::Has(std::string_view key) const {
    return m_params.is_object() && m_params.contains(key);
}

const json* ParamReader::Find(std::string_view key) {
    if (!Has(key)) return nullptr;
    // Marked before the caller checks the kind, and only here: a key merely tested with Has still
    // counts as unknown in Done.
    m_read.emplace(key);
    return &m_params.at(std::string(key));
}

const json* ParamReader::Raw(std::string_view key) {
    return Find(key);
}

bool ParamReader::Read(std::string_view key, float& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!v->is_number()) Fail(key, "must be a number");
    out = v->get<float>();
    return true;
}

bool ParamReader::Read(std::string_view key, double& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!v->is_number()) Fail(key, "must be a number");
    out = v->get<double>();
    return true;
}

bool ParamReader::Read(std::string_view key, int& out) {
    const json* v = Find(key);
    if (!v) return false;
    // A value written 3.0 is refused too, since the JSON library holds it as a float.
    if (!v->is_number_integer()) Fail(key, "must be an integer");
    out = v->get<int>();
    return true;
}

bool ParamReader::Read(std::string_view key, bool& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!v->is_boolean()) Fail(key, "must be true or false");
    out = v->get<bool>();
    return true;
}

bool ParamReader::Read(std::string_view key, std::string& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!v->is_string()) Fail(key, "must be a string");
    out = v->get<std::string>();
    return true;
}

bool ParamReader::Read(std::string_view key, Vector2& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!IsNumberArray(*v, 2)) Fail(key, "must be [x, y]");
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    return true;
}

bool ParamReader::Read(std::string_view key, Vector3& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!IsNumberArray(*v, 3)) Fail(key, "must be [x, y, z]");
    out = ToVector3(*v);
    return true;
}

bool ParamReader::Read(std::string_view key, Color& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!IsNumberArray(*v, 4) && !IsNumberArray(*v, 3)) Fail(key, "must be [r, g, b] or [r, g, b, a]");
    out = ToColor(*v);
    return true;
}

bool ParamReader::Read(std::string_view key, std::vector<std::string>& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!v->is_array()) Fail(key, "must be an array of strings");
    // Filled aside and moved in at the end, so a bad item throws with `out` untouched. An empty
    // array is valid and replaces the default with an empty list.
    std::vector<std::string> read;
    for (const auto& item : *v) {
        if (!item.is_string()) Fail(key, "must be an array of strings");
        read.push_back(item.get<std::string>());
    }
    out = std::move(read);
    return true;
}

bool ParamReader::Read(std::string_view key, std::vector<Vector3>& out) {
    const json* v = Find(key);
    if (!v) return false;
    if (!v->is_array()) Fail(key, "must be an array of [x, y, z]");
    std::vector<Vector3> read;
    for (const auto& item : *v) {
        if (!IsNumberArray(item, 3)) Fail(key, "must be an array of [x, y, z]");
        read.push_back(ToVector3(item));
    }
    out = std::move(read);
    return true;
}

// Call it after the last read. Only top-level keys are compared, so the inside of a value taken
// through Raw is left for its reader to check.
void ParamReader::Done() const {
    if (!m_params.is_object()) return;
    for (const auto& [key, unused] : m_params.items()) {
        if (!m_read.count(key)) Fail(key, "unknown parameter");
    }
}

Vector3 ToVector3(const json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}

Color ToColor(const json& value) {
    // Three numbers give an opaque colour: [0.2, 0.8, 0.3] gets alpha 1.
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(),
            value.size() > 3 ? value.at(3).get<float>() : 1.0f};
}

json FromVector3(Vector3 v) {
    return json::array({v.x, v.y, v.z});
}

json FromColor(Color c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// "../Gates/Light" is taken as "..", "Gates", "Light", each applied to the transform the one
// before reached. Empty parts are skipped, so "a//b" equals "a/b", and an empty path gives `from`
// itself.
Transform* FindRelative(Transform& from, std::string_view path) {
    Transform* at = &from;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->Parent();
        } else {
            at = at->Find(part);
        }
        if (!at) return nullptr;
    }
    return at;
}

void ReportBrokenLink(platform::engine::Component& owner, std::string_view field, const std::string& path) {
    platform::engine::Log::Error("'" + owner.GetGameObject().Name() + "': " + std::string(field) + " \"" + path +
                                 "\" names no matching object");
}

}  // namespace Content::VaultrunContent
