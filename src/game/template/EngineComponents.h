// The engine's own components as JSON template entries, so the game's visuals, colliders, curves and
// cameras live in content: "MeshRenderer", "SkinnedMeshRenderer", "BoxCollider", "SphereCollider",
// "CapsuleCollider", "Animator", "ParticleSystem", "Curve", "CurveCursorMover", "VirtualCamera",
// "TargetGroup", and "Tag" (sets the object's tag and layer; adds nothing).
//
//   {"type": "MeshRenderer", "params": {"mesh": {"shape": "Box", "size": [1, 0.2, 1]},
//                                        "materials": [{"color": [0.2, 0.8, 0.3]}]}}
//   mesh shapes: Box (size), Sphere (radius), Cylinder / Capsule (radius, height), Quad (size [w, h]).
//   "color": [...] is short for one material of that colour.
//   {"type": "Animator", "params": {"controller": "<catalogue key of an *.anim.json Config>"}}
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Material.h"
#include "platform/engine/Renderer.h"

namespace Content::VaultrunContent {

// Idempotent.
void RegisterEngineComponentFactories();

// The animation graphs templates name, parsed once per world.
class AnimatorControllerCache final : public platform::engine::WorldService {
public:
    // Null, with an error line, when the catalogue has no readable graph under the key.
    std::shared_ptr<const platform::engine::AnimatorController> Get(const std::string& key);

private:
    std::unordered_map<std::string, std::shared_ptr<const platform::engine::AnimatorController>> m_controllers;
};

// Mesh and materials as the templates give them (also used by code that makes visuals).
platform::engine::Mesh ReadMesh(const nlohmann::json& mesh, const std::string& where);
std::shared_ptr<platform::engine::Material> MakeColorMaterial(platform::engine::Color color, std::string name = {});

}  // namespace Content::VaultrunContent
