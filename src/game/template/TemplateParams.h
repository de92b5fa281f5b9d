// Reading a component's "params" in a JSON object template, and links from a component to other objects of
// the same template by path.
//
// Params are strict: a key of the wrong kind or a key nobody asked for is an error (std::invalid_argument),
// which fails the instantiation, so a misspelt key never silently leaves a default in place.
//
// Paths name objects relative to the component's own object: "." is the object itself, "a/b" a child's
// child by name, ".." the parent ("../Gates/Light"). They are resolved once the whole tree exists (Awake),
// since a factory runs before the children of its object are built.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Content::VaultrunContent {

class ParamReader {
public:
    // `params` may be null (no params given).
    ParamReader(const nlohmann::json& params, std::string component);

    bool Has(std::string_view key) const;
    // Each reads the key when present (leaving `out` alone otherwise) and returns whether it was there.
    bool Read(std::string_view key, float& out);
    bool Read(std::string_view key, double& out);
    bool Read(std::string_view key, int& out);
    bool Read(std::string_view key, bool& out);
    bool Read(std::string_view key, std::string& out);
    bool Read(std::string_view key, platform::engine::Vector2& out);
    bool Read(std::string_view key, platform::engine::Vector3& out);
    bool Read(std::string_view key, platform::engine::Color& out);
    bool Read(std::string_view key, std::vector<std::string>& out);
    bool Read(std::string_view key, std::vector<platform::engine::Vector3>& out);
    // The raw value (marked as read), or null.
    const nlohmann::json* Raw(std::string_view key);

    // Throws when a key was never read.
    void Done() const;

    [[noreturn]] void Fail(std::string_view key, std::string_view what) const;

private:
    const nlohmann::json* Find(std::string_view key);

    const nlohmann::json& m_params;
    std::string m_component;
    std::set<std::string, std::less<>> m_read;
};

// JSON forms shared by readers and writers.
platform::engine::Vector3 ToVector3(const nlohmann::json& value);
platform::engine::Color ToColor(const nlohmann::json& value);
nlohmann::json FromVector3(platform::engine::Vector3 v);
nlohmann::json FromColor(platform::engine::Color c);

// The object at `path` from `from` (see the header comment); null when there is none.
platform::engine::Transform* FindRelative(platform::engine::Transform& from, std::string_view path);

// A link to a transform or component given by path in a template, or set directly by code.
template <class T>
class ObjectLink {
public:
    ObjectLink() = default;
    explicit ObjectLink(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }
    void Set(T* target) { m_target = target; }
    T* Get() const { return m_target.Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Resolves the path once (a target set by code is kept). False when a path is given but finds nothing.
    bool Resolve(platform::engine::Transform& from) {
        if (m_target || m_path.empty()) return true;
        platform::engine::Transform* found = FindRelative(from, m_path);
        if (!found) return false;
        if constexpr (std::is_same_v<T, platform::engine::Transform>) {
            m_target = found;
        } else if constexpr (std::is_same_v<T, platform::engine::GameObject>) {
            m_target = &found->GetGameObject();
        } else {
            m_target = found->GetGameObject().template GetComponent<T>();
        }
        return static_cast<bool>(m_target);
    }

private:
    std::string m_path;
    platform::engine::Ref<T> m_target;
};

// Resolves the link, logging an error naming the owner and the path when it finds nothing.
template <class T>
void ResolveLink(ObjectLink<T>& link, platform::engine::Component& owner, std::string_view field);
void ReportBrokenLink(platform::engine::Component& owner, std::string_view field, const std::string& path);

template <class T>
void ResolveLink(ObjectLink<T>& link, platform::engine::Component& owner, std::string_view field) {
    if (!link.Resolve(owner.GetTransform())) ReportBrokenLink(owner, field, link.Path());
}

template <class T>
void ResolveLinks(std::vector<ObjectLink<T>>& links, platform::engine::Component& owner, std::string_view field) {
    for (auto& link : links) ResolveLink(link, owner, field);
}

// A list of links read from an array of paths.
template <class T>
std::vector<ObjectLink<T>> LinksFromPaths(const std::vector<std::string>& paths) {
    std::vector<ObjectLink<T>> links;
    links.reserve(paths.size());
    for (const auto& path : paths) links.emplace_back(path);
    return links;
}

}  // namespace Content::VaultrunContent
