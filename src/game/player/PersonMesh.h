// A character's loaded look: its animation controller, and for the player the objects the looks and the
// phase objects hang on.
#pragma once

#include <vector>

#include "game/template/TemplateParams.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Renderer.h"

namespace Content::VaultrunContent {

class PersonMesh : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<platform::engine::Animator> m_animator;

    platform::engine::Animator* Animator() const { return m_animator.Get(); }

    void Awake() override;
};

class PlayerPersonMesh : public PersonMesh {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<platform::engine::Transform> m_richMeshesParent;
    ObjectLink<platform::engine::GameObject> m_baseMeshObject;
    ObjectLink<platform::engine::SkinnedMeshRenderer> m_mainMeshRenderer;
    ObjectLink<platform::engine::Transform> m_pointLookAtCamera;
    std::vector<ObjectLink<platform::engine::Transform>> m_spawnMoneyPosition;

    platform::engine::Transform* RichMeshesParent() const { return m_richMeshesParent.Get(); }
    platform::engine::GameObject* BaseMeshObject() const { return m_baseMeshObject.Get(); }
    platform::engine::SkinnedMeshRenderer* MainMeshRenderer() const { return m_mainMeshRenderer.Get(); }
    platform::engine::Transform* PointLookAtCamera() const { return m_pointLookAtCamera.Get(); }
    // Null entries for positions that no longer exist.
    std::vector<platform::engine::Transform*> SpawnMoneyPosition() const;

    void Awake() override;
};

class BonesDuplicator;

// An alternative look of the player; it borrows the main look's skeleton.
class PlayerStateMesh : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    void Setup(platform::engine::SkinnedMeshRenderer* meshRenderer);

    void Awake() override;

private:
    // Settings, read by ReadParams.
    ObjectLink<BonesDuplicator> m_duplicator;
};

// Makes the skinned renderer on its object use another renderer's bones, matched by bone name.
class BonesDuplicator : public platform::engine::Component {
public:
    void CopyBonesWithDictionary(const platform::engine::SkinnedMeshRenderer& sourceMeshRenderer);
};

}  // namespace Content::VaultrunContent
