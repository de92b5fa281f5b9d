/*
 * Builds engine components from the JSON parameters of object templates.
 * RegisterEngineComponentFactories puts one builder per name into the registry, and a builder gets
 * its parameters through a ParamReader. References to other objects are paths that cannot be
 * followed while the tree is still being built, so builders leave them with a TemplatePathLinks
 * component, which resolves them in Awake. Animation graphs come from AnimatorControllerCache,
 * which reads a key's document from the asset catalogue and keeps the result for later animators.
 */
#include "game/template/EngineComponents.h"

#include <functional>
#include <stdexcept>
#include <vector>

#include "game/template/TemplateParams.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/assets/ConfigFromCatalog.h"
#include "platform/camera/TargetGroup.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/spline/Curve.h"
#include "platform/spline/CurveCursorMover.h"

namespace Content::VaultrunContent {

using nlohmann::json;
using platform::assets::ComponentFactoryRegistry;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Material;
using platform::engine::Mesh;
using platform::engine::Transform;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

// Engine components cannot resolve template paths themselves: this one does it for them once the tree
// exists, then has nothing more to do.
class TemplatePathLinks final : public platform::engine::Component {
public:
    using Apply = std::function<void(Transform*)>;

    // Links have to be added before Awake, the one place that resolves them.
    void Add(std::string path, std::string field, Apply apply) {
        m_links.push_back({std::move(path), std::move(field), std::move(apply)});
    }
    void Awake() override {
        // Moved into a local first, so the list being walked cannot change if an apply function
        // adds a link, and the stored functions are released afterwards.
        auto links = std::move(m_links);
        for (auto& link : links) {
            Transform* found = FindRelative(GetTransform(), link.path);
            // A broken path is reported, yet apply still runs with null, so each apply function
            // has to accept it.
            if (!found) ReportBrokenLink(*this, link.field, link.path);
            link.apply(found);
        }
    }

private:
    struct Link {
        std::string path;
        std::string field;
        Apply apply;
    };
    std::vector<Link> m_links;
};

// Returns the object's link holder, adding it on first use: a renderer with three bones and a
// mover with a follower on one object share one component holding four links.
TemplatePathLinks& LinksOf(GameObject& object) {
    if (auto* links = object.GetComponent<TemplatePathLinks>()) return *links;
    return object.AddComponent<TemplatePathLinks>();
}

// The short form color, if present, fills the first slot and the materials array follows: a color
// plus two entries gives three materials. With neither, the list is empty.
std::vector<std::shared_ptr<Material>> ReadMaterials(ParamReader& p) {
    std::vector<std::shared_ptr<Material>> materials;
    Color color;
    if (p.Read("color", color)) materials.push_back(MakeColorMaterial(color));
    if (const json* list = p.Raw("materials")) {
        if (!list->is_array()) p.Fail("materials", "must be an array");
        for (const auto& entry : *list) {
            ParamReader m(entry, "material");
            Color c = Color::White();
            std::string name;
            std::string shader = "Standard";
            m.Read("color", c);
            m.Read("name", name);
            m.Read("shader", shader);
            auto material = std::make_shared<Material>(shader, name);
            material->SetColor(c);
            Color emission;
            if (m.Read("emission", emission)) material->SetColor("_EmissionColor", emission);
            m.Done();
            materials.push_back(std::move(material));
        }
    }
    return materials;
}

// The material list is always replaced, by an empty one if none is given, while mesh, sorting
// order and shadows are touched only when present. The true in shadows is therefore no default;
// the renderer's own setting stands.
void ReadRenderer(platform::engine::Renderer& renderer, ParamReader& p) {
    if (const json* mesh = p.Raw("mesh")) renderer.SetSharedMesh(ReadMesh(*mesh, "mesh"));
    renderer.SetSharedMaterials(ReadMaterials(p));
    int order = 0;
    if (p.Read("sortingOrder", order)) renderer.SetSortingOrder(order);
    bool shadows = true;
    if (p.Read("shadows", shadows)) renderer.SetShadowCasting(shadows);
}

void ReadTrigger(platform::engine::Collider& collider, ParamReader& p) {
    bool trigger = false;
    if (p.Read("trigger", trigger)) collider.SetIsTrigger(trigger);
}

platform::camera::BindingMode ReadBinding(const std::string& text, ParamReader& p) {
    using platform::camera::BindingMode;
    if (text == "WorldSpace") return BindingMode::WorldSpace;
    if (text == "LockToTarget") return BindingMode::LockToTarget;
    if (text == "LockToTargetWithWorldUp") return BindingMode::LockToTargetWithWorldUp;
    // Fail must not come back: there is no value to return after it.
    p.Fail("binding", "must be WorldSpace, LockToTarget or LockToTargetWithWorldUp");
}

// Wraps a builder so that it gets a reader labelled with the component name, and Done runs after
// it has read its parameters. name is captured as a bare pointer and must live as long as the
// registry; the callers pass string literals.
void Register(const char* name, std::function<void(GameObject&, ParamReader&)> build) {
    ComponentFactoryRegistry::Register(name, [name, build = std::move(build)](GameObject& object, const json& params) {
        ParamReader p(params, name);
        build(object, p);
        p.Done();
    });
}

}  // namespace

std::shared_ptr<Material> MakeColorMaterial(Color color, std::string name) {
    auto material = std::make_shared<Material>("Standard", std::move(name));
    material->SetColor(color);
    return material;
}

// where labels the description for the reader. shape decides which further keys are read: a Box
// without size is 1 by 1 by 1, a Sphere without radius gets 0.5, and Cylinder and Capsule share
// radius 0.5 and height 2 as defaults. A radius on a Box is still unread when Done runs.
Mesh ReadMesh(const json& description, const std::string& where) {
    ParamReader p(description, where);
    std::string shape;
    if (!p.Read("shape", shape)) p.Fail("shape", "is required");
    Mesh mesh;
    if (shape == "Box") {
        Vector3 size{1, 1, 1};
        p.Read("size", size);
        mesh = Mesh::Box(size);
    } else if (shape == "Sphere") {
        float radius = 0.5f;
        p.Read("radius", radius);
        mesh = Mesh::Sphere(radius);
    } else if (shape == "Cylinder" || shape == "Capsule") {
        float radius = 0.5f;
        float height = 2.0f;
        p.Read("radius", radius);
        p.Read("height", height);
        mesh = shape == "Cylinder" ? Mesh::Cylinder(radius, height) : Mesh::Capsule(radius, height);
    } else if (shape == "Quad") {
        Vector2 size{1, 1};
        p.Read("size", size);
        mesh = Mesh::Quad(size);
    } else {
        p.Fail("shape", "must be Box, Sphere, Cylinder, Capsule or Quad");
    }
    std::string name;
    if (p.Read("name", name)) mesh.SetName(name);
    p.Done();
    return mesh;
}

// Returns the graph for a key, shared by the animators that ask for it, or null. A key absent from
// the catalogue is not stored, so each request searches and logs again; an unreadable document is
// stored as null, so it is read and reported once.
std::shared_ptr<const platform::engine::AnimatorController> AnimatorControllerCache::Get(const std::string& key) {
    if (auto found = m_controllers.find(key); found != m_controllers.end()) return found->second;
    const auto& catalog = platform::assets::AssetSystem::Instance().Catalog();
    const platform::assets::AssetEntry* entry = catalog.Find(key);
    if (!entry) {
        platform::engine::Log::Error("The asset catalogue has no animation graph '" + key + "'");
        return nullptr;
    }
    std::shared_ptr<const platform::engine::AnimatorController> controller;
    try {
        controller =
            platform::engine::AnimatorController::FromJson(platform::assets::ReadEntryDocument(catalog, *entry), key)
                .controller;
    } catch (const std::exception& error) {
        platform::engine::Log::Error("The animation graph '" + key + "' is unreadable: " + error.what());
    }
    m_controllers[key] = controller;
    return controller;
}

void RegisterEngineComponentFactories() {
    // Adds no component: it sets the tag and layer of the object itself.
    Register("Tag", [](GameObject& object, ParamReader& p) {
        std::string tag;
        if (p.Read("tag", tag)) object.SetTag(tag);
        int layer = 0;
        if (p.Read("layer", layer)) object.SetLayer(layer);
    });
    Register("MeshRenderer", [](GameObject& object, ParamReader& p) {
        ReadRenderer(object.AddComponent<platform::engine::MeshRenderer>(), p);
    });
    Register("SkinnedMeshRenderer", [](GameObject& object, ParamReader& p) {
        auto& renderer = object.AddComponent<platform::engine::SkinnedMeshRenderer>();
        ReadRenderer(renderer, p);
        std::vector<std::string> bones;
        if (p.Read("bones", bones)) {
            // The bone list keeps the authored order; each entry is filled in once its object exists.
            renderer.SetBones(std::vector<platform::engine::Ref<Transform>>(bones.size()));
            // The links run later, when the renderer may already be gone, so they hold a checked
            // reference instead of its address.
            platform::engine::Ref<platform::engine::SkinnedMeshRenderer> target(renderer);
            for (size_t i = 0; i < bones.size(); ++i) {
                // Each link fills its own slot: for bones hip and spine the list starts as two
                // empty entries, and the second link writes spine into index 1. A bone that is not
                // found leaves its slot null, without shifting the others.
                LinksOf(object).Add(bones[i], "bones", [target, i](Transform* bone) {
                    if (!target) return;
                    auto list = target->Bones();
                    list[i] = bone;
                    target->SetBones(std::move(list));
                });
            }
        }
    });
    Register("BoxCollider", [](GameObject& object, ParamReader& p) {
        auto& collider = object.AddComponent<platform::engine::BoxCollider>();
        // One variable serves both reads; each setter runs only if its own key was present, so a
        // size cannot end up as the center.
        Vector3 v;
        if (p.Read("size", v)) collider.SetSize(v);
        if (p.Read("center", v)) collider.SetCenter(v);
        ReadTrigger(collider, p);
    });
    Register("SphereCollider", [](GameObject& object, ParamReader& p) {
        auto& collider = object.AddComponent<platform::engine::SphereCollider>();
        float radius = 0.5f;
        if (p.Read("radius", radius)) collider.SetRadius(radius);
        Vector3 v;
        if (p.Read("center", v)) collider.SetCenter(v);
        ReadTrigger(collider, p);
    });
    Register("CapsuleCollider", [](GameObject& object, ParamReader& p) {
        auto& collider = object.AddComponent<platform::engine::CapsuleCollider>();
        float f = 0;
        if (p.Read("radius", f)) collider.SetRadius(f);
        if (p.Read("height", f)) collider.SetHeight(f);
        Vector3 v;
        if (p.Read("center", v)) collider.SetCenter(v);
        ReadTrigger(collider, p);
    });
    // The key is required, but a graph that cannot be found or read does not fail here: the cache
    // logs the error and a null controller is passed on. The cache must be available as an engine
    // service beforehand.
    Register("Animator", [](GameObject& object, ParamReader& p) {
        auto& animator = object.AddComponent<platform::engine::Animator>();
        std::string key;
        if (!p.Read("controller", key)) p.Fail("controller", "is required");
        animator.SetController(platform::engine::Engine::Require().Service<AnimatorControllerCache>().Get(key));
    });
    Register("ParticleSystem", [](GameObject& object, ParamReader& p) {
        auto& particles = object.AddComponent<platform::engine::ParticleSystem>();
        float f = 0;
        bool b = false;
        int i = 0;
        Color c;
        if (p.Read("duration", f)) particles.SetDuration(f);
        if (p.Read("loop", b)) particles.SetLoop(b);
        if (p.Read("lifetime", f)) particles.SetStartLifetime(f);
        if (p.Read("size", f)) particles.SetStartSize(f);
        if (p.Read("color", c)) particles.SetStartColor(c);
        if (p.Read("rate", f)) particles.SetEmissionRateOverTime(f);
        if (p.Read("maxParticles", i)) particles.SetMaxParticles(i);
        if (p.Read("playOnAwake", b)) particles.SetPlayOnAwake(b);
        if (const json* bursts = p.Raw("bursts")) {
            if (!bursts->is_array()) p.Fail("bursts", "must be an array of [time, count]");
            for (const auto& burst : *bursts) {
                // A burst is a time and a whole count: [[0, 20], [0.5, 10]] adds 20 at 0 and 10 at
                // 0.5. A count written as 10.0 is refused, because the JSON library holds it as a
                // floating-point number.
                if (!burst.is_array() || burst.size() != 2 || !burst[0].is_number() || !burst[1].is_number_integer()) {
                    p.Fail("bursts", "must be an array of [time, count]");
                }
                particles.AddBurst({burst[0].get<float>(), burst[1].get<int>()});
            }
        }
    });
    Register("Curve", [](GameObject& object, ParamReader& p) {
        auto& curve = object.AddComponent<platform::spline::Curve>();
        std::string interpolation;
        // Without the key the curve keeps its own interpolation; an unknown word fails rather than
        // falling back.
        if (p.Read("interpolation", interpolation)) {
            if (interpolation == "Linear") {
                curve.SetInterpolation(platform::spline::Interpolation::Linear);
            } else if (interpolation == "CatmullRom") {
                curve.SetInterpolation(platform::spline::Interpolation::CatmullRom);
            } else {
                p.Fail("interpolation", "must be Linear or CatmullRom");
            }
        }
        std::vector<Vector3> points;
        if (p.Read("points", points)) curve.SetPoints(points);
    });
    Register("CurveCursorMover", [](GameObject& object, ParamReader& p) {
        auto& mover = object.AddComponent<platform::spline::CurveCursorMover>();
        bool orient = true;
        if (p.Read("orientFollower", orient)) mover.SetOrientFollower(orient);
        std::string follower;
        // The follower is a path, so it is set once the tree exists; a path that leads nowhere
        // sets it to null.
        if (p.Read("follower", follower)) {
            platform::engine::Ref<platform::spline::CurveCursorMover> target(mover);
            LinksOf(object).Add(follower, "follower", [target](Transform* t) {
                if (target) target->SetFollower(t);
            });
        }
    });
    // Only the camera's settings are read here; what it follows or looks at has to be set
    // elsewhere.
    Register("VirtualCamera", [](GameObject& object, ParamReader& p) {
        auto& camera = object.AddComponent<platform::camera::VirtualCamera>();
        int priority = 0;
        if (p.Read("priority", priority)) camera.SetPriority(priority);
        Vector3 v;
        if (p.Read("followOffset", v)) camera.SetFollowOffset(v);
        if (p.Read("positionDamping", v)) camera.SetPositionDamping(v);
        if (p.Read("lookAtOffset", v)) camera.SetLookAtOffset(v);
        float f = 0;
        if (p.Read("aimDamping", f)) camera.SetAimDamping(f);
        if (p.Read("fieldOfView", f)) camera.SetFieldOfView(f);
        std::string binding;
        if (p.Read("binding", binding)) camera.SetBinding(ReadBinding(binding, p));
        bool framing = false;
        if (p.Read("groupFraming", framing)) camera.SetGroupFraming(framing);
    });
    Register("TargetGroup",
             [](GameObject& object, ParamReader&) { object.AddComponent<platform::camera::TargetGroup>(); });
}

}  // namespace Content::VaultrunContent
