// An object template: knows how to build a GameObject hierarchy, from a C++ builder or a JSON description, and
// instantiates it with the whole tree injected before anything in it wakes up.
//
// JSON description (every field optional):
//   { "name": "Root", "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z]   (local),
//     "components": [ { "type": "RegisteredTypeName", "params": { ... } } ],
//     "children": [ <description>, ... ] }
// Component types are looked up in ComponentFactoryRegistry; unknown fields and types are errors.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"

namespace platform::assets {

// Where a new instance goes.
struct InstantiationParameters {
    engine::Transform* parent = nullptr;
    // True: the template's placement is taken as world placement under the parent; false: as local to it.
    bool worldPositionStays = false;
    // World placement of the root, applied after it is under its parent.
    std::optional<engine::Vector3> position;
    std::optional<engine::Quaternion> rotation;

    static InstantiationParameters Under(engine::Transform* parent, bool worldPositionStays = false) {
        return {parent, worldPositionStays, std::nullopt, std::nullopt};
    }
    static InstantiationParameters At(engine::Vector3 position, engine::Quaternion rotation,
                                      engine::Transform* parent = nullptr) {
        return {parent, false, position, rotation};
    }
};

class ObjectTemplate final : public Asset {
public:
    static constexpr AssetType kAssetType = AssetType::ObjectTemplate;
    // Creates the hierarchy under `parent` (null: a scene root) and returns its root.
    using Builder = std::function<engine::GameObject&(engine::Transform* parent)>;

    explicit ObjectTemplate(Builder builder, std::vector<std::string> rootComponents = {});
    ~ObjectTemplate() override;

    // Null, with `error` saying where the description is wrong. The root is named `defaultName` unless the
    // description names it.
    static std::unique_ptr<ObjectTemplate> FromJson(const nlohmann::json& description, const std::string& defaultName,
                                                    std::string& error);

    // Type names of the components the root carries, as declared (catalogue "rootComponents", builder
    // registration) and, for JSON templates, as described. Checking them builds nothing.
    const std::vector<std::string>& RootComponents() const { return m_rootComponents; }
    bool DeclaresRootComponent(std::string_view typeName) const;
    void AddRootComponents(const std::vector<std::string>& typeNames);

    // Builds an instance. With a container, every IInjectable component is injected after the tree exists;
    // Awake/OnEnable of the tree run after that. Null, with an error line, when building fails.
    engine::GameObject* Instantiate(const InstantiationParameters& where = {},
                                    di::DiContainer* container = nullptr) const;
    engine::GameObject* Instantiate(engine::Transform* parent, bool worldPositionStays = false,
                                    di::DiContainer* container = nullptr) const {
        return Instantiate(InstantiationParameters::Under(parent, worldPositionStays), container);
    }
    // As Instantiate, with the failure as text instead of a log line. Whatever a failed build had created
    // is destroyed again.
    engine::GameObject* TryInstantiate(const InstantiationParameters& where, di::DiContainer* container,
                                       std::string& error) const;

private:
    Builder m_builder;
    std::vector<std::string> m_rootComponents;
};

}  // namespace platform::assets
