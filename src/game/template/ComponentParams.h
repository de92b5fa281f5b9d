// Registering a game component under its content name. The factory adds the component and hands it the
// template's params: each class reads its own fields (a ReadParams member beside the class), so its
// settings can stay private and no table elsewhere has to know them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/template/TemplateParams.h"
#include "platform/assets/AssetReference.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Ease.h"

namespace Content::VaultrunContent {

template <class T>
void ReadLink(ParamReader& p, std::string_view key, ObjectLink<T>& link) {
    std::string path;
    if (p.Read(key, path)) link.SetPath(path);
}

template <class T>
void ReadLinks(ParamReader& p, std::string_view key, std::vector<ObjectLink<T>>& links) {
    std::vector<std::string> paths;
    if (p.Read(key, paths)) links = LinksFromPaths<T>(paths);
}

// An ease by name ("Linear", "InBounce", ...); an unknown name fails the template.
void ReadEase(ParamReader& p, std::string_view key, platform::tween::Ease& out);
void ReadReferences(ParamReader& p, std::string_view key, std::vector<platform::assets::AssetReference>& out);

// `T::ReadParams(ParamReader&)` reads the params, when T has params; `afterParams` runs once they all were
// read and checked.
template <class T>
void RegisterComponent(const char* name, void (*afterParams)(platform::engine::GameObject&, T&) = nullptr) {
    platform::assets::ComponentFactoryRegistry::Register(
        name, [name, afterParams](platform::engine::GameObject& object, const nlohmann::json& params) {
            ParamReader p(params, name);
            // Templates wake their objects only once built, so Awake sees the values read here.
            T& added = object.AddComponent<T>();
            if constexpr (requires { added.ReadParams(p); }) added.ReadParams(p);
            p.Done();
            if (afterParams) afterParams(object, added);
        });
}

}  // namespace Content::VaultrunContent
