/*
 * Connects a character's look to its scene objects and lets an alternative look move with the main
 * look's skeleton. ReadParams takes the links from the template, and the Awake methods resolve
 * them against the component's own object. For an alternative look, PlayerStateMesh::Setup passes
 * the main renderer to BonesDuplicator, which swaps its own renderer's bones for those of the same
 * name.
 */
#include "game/player/PersonMesh.h"

#include <string>
#include <unordered_map>

#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Content::VaultrunContent {

using platform::engine::Ref;
using platform::engine::SkinnedMeshRenderer;
using platform::engine::Transform;

void PersonMesh::Awake() {
    ResolveLink(m_animator, *this, "animator");
}

void PlayerPersonMesh::Awake() {
    PersonMesh::Awake();
    ResolveLink(m_richMeshesParent, *this, "richMeshesParent");
    ResolveLink(m_baseMeshObject, *this, "baseMeshObject");
    ResolveLink(m_mainMeshRenderer, *this, "mainMeshRenderer");
    ResolveLink(m_pointLookAtCamera, *this, "pointLookAtCamera");
    ResolveLinks(m_spawnMoneyPosition, *this, "spawnMoneyPosition");
}

std::vector<Transform*> PlayerPersonMesh::SpawnMoneyPosition() const {
    std::vector<Transform*> positions;
    positions.reserve(m_spawnMoneyPosition.size());
    for (const auto& link : m_spawnMoneyPosition) positions.push_back(link.Get());
    return positions;
}

void PlayerStateMesh::Awake() {
    ResolveLink(m_duplicator, *this, "duplicator");
}

// With no duplicator or no source renderer nothing happens, and the look keeps its own bones.
void PlayerStateMesh::Setup(SkinnedMeshRenderer* meshRenderer) {
    if (m_duplicator && meshRenderer) m_duplicator->CopyBonesWithDictionary(*meshRenderer);
}

void BonesDuplicator::CopyBonesWithDictionary(const SkinnedMeshRenderer& sourceMeshRenderer) {
    auto* own = GetComponent<SkinnedMeshRenderer>();
    ENGINE_CHECK(own, "BonesDuplicator on '" + GetGameObject().Name() + "' has no skinned renderer beside it");
    std::unordered_map<std::string, Transform*> byName;
    for (const auto& bone : sourceMeshRenderer.Bones()) {
        // Names are the key, so if two source bones share a name the later one wins.
        if (bone) byName[bone->GetGameObject().Name()] = bone.Get();
    }
    // Works on a copy with the same length and order, because skinned vertices refer to bones by
    // position in this list. With source bones Hips and Spine, an own list of Spine, Tail becomes
    // the source's Spine, then an empty slot.
    std::vector<Ref<Transform>> bones = own->Bones();
    for (auto& bone : bones) {
        if (!bone) continue;
        const std::string& name = bone->GetGameObject().Name();
        auto found = byName.find(name);
        if (found == byName.end()) {
            platform::engine::Log::Error("failed to get bone: " + name);
            // Emptied rather than removed, so the bones after it keep their positions.
            bone.Reset();
        } else {
            bone = found->second;
        }
    }
    own->SetBones(std::move(bones));
}

void PersonMesh::ReadParams(ParamReader& p) {
    ReadLink(p, "animator", m_animator);
}

void PlayerPersonMesh::ReadParams(ParamReader& p) {
    PersonMesh::ReadParams(p);
    ReadLink(p, "richMeshesParent", m_richMeshesParent);
    ReadLink(p, "baseMeshObject", m_baseMeshObject);
    ReadLink(p, "mainMeshRenderer", m_mainMeshRenderer);
    ReadLink(p, "pointLookAtCamera", m_pointLookAtCamera);
    ReadLinks(p, "spawnMoneyPosition", m_spawnMoneyPosition);
}

void PlayerStateMesh::ReadParams(ParamReader& p) {
    ReadLink(p, "duplicator", m_duplicator);
}

}  // namespace Content::VaultrunContent
