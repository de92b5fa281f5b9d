/*
 * Turns a JSON description into a reusable builder, and runs builders to make live object trees.
 * Parsing checks the whole description first and keeps it as a Node tree; the builder closure
 * holds that tree and walks it again for each instance. Instantiation builds, places and injects
 * in that order, with waking held back throughout. If a std::exception is thrown on the way, the
 * new objects are destroyed and its text is handed back as the error.
 */
#include "platform/assets/ObjectTemplate.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/assets/IInjectable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform::assets {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using nlohmann::json;

namespace {

// The root has depth 0, so depth 64 is accepted and 65 refused. This bounds the recursion of
// ParseNode and, since it walks parsed trees, of BuildNode too.
constexpr int kMaxTemplateDepth = 64;

// Parsed form of one object description. The defaults here are what an omitted field gets.
struct Node {
    struct ComponentSpec {
        std::string type;
        json params;
    };
    std::string name;
    bool active = true;
    Vector3 position{0, 0, 0};
    Vector3 euler{0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::vector<ComponentSpec> components;
    std::vector<Node> children;
};

// Writes out only after all three entries have proved numeric, so a failed read leaves the old
// value in place.
bool ReadVector3(const json& value, Vector3& out) {
    if (!value.is_array() || value.size() != 3) return false;
    for (const auto& v : value) {
        if (!v.is_number()) return false;
    }
    out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    return true;
}

// Returns false so that a parser can set the error and leave in one statement.
bool Fail(std::string& error, const std::string& where, const std::string& message) {
    error = where + ": " + message;
    return false;
}

// Fills out from j and recurses into children, extending where into a path, so an error reads like
// "template.children[0].components[1]: unknown component type 'X'". On failure out may be half
// filled and must be dropped, as FromJson does.
bool ParseNode(const json& j, const std::string& where, int depth, Node& out, std::string& error) {
    if (depth > kMaxTemplateDepth) return Fail(error, where, "nested too deeply");
    if (!j.is_object()) return Fail(error, where, "an object description must be a JSON object");
    for (const auto& [field, value] : j.items()) {
        if (field == "name") {
            if (!value.is_string()) return Fail(error, where, "\"name\" must be a string");
            out.name = value.get<std::string>();
        } else if (field == "active") {
            if (!value.is_boolean()) return Fail(error, where, "\"active\" must be true or false");
            out.active = value.get<bool>();
        } else if (field == "position" || field == "rotation" || field == "scale") {
            Vector3& target = field == "position" ? out.position : field == "rotation" ? out.euler : out.scale;
            if (!ReadVector3(value, target)) return Fail(error, where, "\"" + field + "\" must be [x, y, z]");
        } else if (field == "components") {
            if (!value.is_array()) return Fail(error, where, "\"components\" must be an array");
            for (size_t i = 0; i < value.size(); ++i) {
                const std::string at = where + ".components[" + std::to_string(i) + "]";
                const json& c = value[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    return Fail(error, at, "a component is {\"type\": \"Name\", \"params\": {...}}");
                }
                for (const auto& [key, unused] : c.items()) {
                    if (key != "type" && key != "params") return Fail(error, at, "unknown field '" + key + "'");
                }
                std::string type = c["type"].get<std::string>();
                // Checked while parsing, so a misspelt type fails when the template is made and
                // not at its first instance.
                if (!ComponentFactoryRegistry::Has(type)) {
                    return Fail(error, at, "unknown component type '" + type + "'");
                }
                // Without "params" the factory receives a JSON null.
                out.components.push_back({std::move(type), c.value("params", json())});
            }
        } else if (field == "children") {
            if (!value.is_array()) return Fail(error, where, "\"children\" must be an array");
            // Sized up front, so each child can be parsed straight into its slot and the slots do
            // not move during the loop.
            out.children.resize(value.size());
            for (size_t i = 0; i < value.size(); ++i) {
                // Set before parsing so that a "name" field can replace it; FromJson gives the
                // root its default name the same way.
                out.children[i].name = "GameObject";
                if (!ParseNode(value[i], where + ".children[" + std::to_string(i) + "]", depth + 1, out.children[i],
                               error)) {
                    return false;
                }
            }
        } else {
            return Fail(error, where, "unknown field '" + field + "'");
        }
    }
    return true;
}

// Creates one object under parent, places it, adds its components in listed order, then recurses
// into its children. A throw leaves the objects made so far in the scene; TryInstantiate removes
// them.
GameObject& BuildNode(const Node& node, Transform* parent) {
    GameObject& go = GameObject::Create(node.name, parent);
    // Inactive before anything is added, so nothing in it can wake up while it is being filled.
    if (!node.active) go.SetActive(false);
    Transform& t = go.GetTransform();
    t.SetLocalPosition(node.position);
    t.SetLocalEulerAngles(node.euler);
    t.SetLocalScale(node.scale);
    for (const auto& component : node.components) {
        // Looked up for each build, because the Node keeps just the type name and not the factory
        // found while parsing.
        auto factory = ComponentFactoryRegistry::Find(component.type);
        if (!factory) throw std::runtime_error("unknown component type '" + component.type + "'");
        factory(go, component.params);
    }
    for (const auto& child : node.children) BuildNode(child, &t);
    return go;
}

// The objects a failed build left behind are the ones appended after the snapshot.
class BuildSite {
public:
    // Must be constructed before the build starts, since the count taken here marks where new
    // objects begin: with 3 children before, those at index 3 and up are new.
    explicit BuildSite(Transform* parent) : m_parent(parent) { m_before = Count(); }

    void DestroyNewObjects() const {
        // Gathered before destroying, because destroying an object can shrink the list being
        // indexed.
        std::vector<GameObject*> added;
        if (m_parent) {
            GameObject& p = m_parent->GetGameObject();
            for (size_t i = m_before; i < p.ChildCount(); ++i) added.push_back(&p.ChildAt(i));
        } else if (auto* roots = Roots()) {
            for (size_t i = m_before; i < roots->size(); ++i) added.push_back((*roots)[i].get());
        }
        for (GameObject* go : added) engine::Object::DestroyImmediate(*go);
    }

private:
    // Without a parent, new objects become roots of the creation scene. Null when there is no such
    // scene, which Count treats as 0 roots.
    std::vector<std::unique_ptr<GameObject>>* Roots() const {
        auto& scenes = engine::Engine::Require().Scenes();
        auto* scene = scenes.Find(scenes.CreationSceneHandle());
        return scene ? &scene->roots : nullptr;
    }
    size_t Count() const {
        if (m_parent) return m_parent->GetGameObject().ChildCount();
        auto* roots = Roots();
        return roots ? roots->size() : 0;
    }

    Transform* m_parent;
    size_t m_before = 0;
};

}  // namespace

ObjectTemplate::ObjectTemplate(Builder builder, std::vector<std::string> rootComponents)
    : Asset(kAssetType), m_builder(std::move(builder)) {
    // Goes through AddRootComponents so that repeated names are dropped here as well.
    AddRootComponents(rootComponents);
}

ObjectTemplate::~ObjectTemplate() = default;

std::unique_ptr<ObjectTemplate> ObjectTemplate::FromJson(const json& description, const std::string& defaultName,
                                                         std::string& error) {
    // Held by shared_ptr because std::function needs a copyable target: copies of the builder then
    // share one Node tree, which lives as long as the last of them.
    auto root = std::make_shared<Node>();
    root->name = defaultName.empty() ? "GameObject" : defaultName;
    if (!ParseNode(description, "template", 0, *root, error)) return nullptr;
    std::vector<std::string> rootComponents;
    // Only the root's own types are declared; components of its children are left out.
    for (const auto& component : root->components) rootComponents.push_back(component.type);
    Builder builder = [root = std::shared_ptr<const Node>(root)](Transform* parent) -> GameObject& {
        return BuildNode(*root, parent);
    };
    return std::make_unique<ObjectTemplate>(std::move(builder), std::move(rootComponents));
}

bool ObjectTemplate::DeclaresRootComponent(std::string_view typeName) const {
    return std::find(m_rootComponents.begin(), m_rootComponents.end(), typeName) != m_rootComponents.end();
}

void ObjectTemplate::AddRootComponents(const std::vector<std::string>& typeNames) {
    for (const auto& name : typeNames) {
        // The list being searched grows in this loop, so a name given twice in one call is also
        // kept once.
        if (!DeclaresRootComponent(name)) m_rootComponents.push_back(name);
    }
}

GameObject* ObjectTemplate::Instantiate(const InstantiationParameters& where, di::DiContainer* container) const {
    std::string error;
    GameObject* instance = TryInstantiate(where, container, error);
    if (!instance) engine::Log::Error("Instantiating '" + Id() + "' failed: " + error);
    return instance;
}

GameObject* ObjectTemplate::TryInstantiate(const InstantiationParameters& where, di::DiContainer* container,
                                           std::string& error) const {
    // Calling an empty std::function would throw, so this case gets its own message before
    // anything is built.
    if (!m_builder) {
        error = "the template has no builder";
        return nullptr;
    }
    // Closes after the injection below, so Awake and OnEnable see a complete, injected tree.
    engine::DeferAwakeScope deferAwake;
    // World placement is worked out by moving a root-built instance under its parent.
    Transform* buildParent = where.worldPositionStays ? nullptr : where.parent;
    const BuildSite site(buildParent);
    GameObject* root = nullptr;
    try {
        root = &m_builder(buildParent);
        Transform& t = root->GetTransform();
        // True only for worldPositionStays with a parent. The root was built at scene level, where
        // local and world placement agree, and SetParent keeps the world one: a template at x = 5
        // under a parent at x = 10 stays at world x = 5, not 15.
        if (buildParent != where.parent) t.SetParent(where.parent, true);
        // These are world values, so they must follow SetParent, and they override the template's
        // own placement.
        if (where.position) t.SetPosition(*where.position);
        if (where.rotation) t.SetRotation(*where.rotation);
        if (container) InjectGameObject(*root, *container);
    } catch (const std::exception& e) {
        error = e.what();
        // Once moved under where.parent, the root is no longer among the scene roots that site
        // compares, so it is destroyed here. If the builder itself threw, root is still null and
        // site finds the leftovers.
        if (root && buildParent != where.parent && root->GetTransform().Parent() == where.parent) {
            engine::Object::DestroyImmediate(*root);
        }
        site.DestroyNewObjects();
        return nullptr;
    }
    return root;
}

}  // namespace platform::assets
