/*
 * Marks a trajectory point as disabled while its trigger touches a collider whose object carries a
 * PassageItem, and switches its renderer on request. The trigger handlers only set the flag;
 * Aiming reads it across the whole row and calls ControllerMesh.
 */
#include "game/phases/PointTrajectory.h"

#include "game/gates/PassageItem.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

void PointTrajectory::Awake() {
    ResolveLink(m_meshRenderer, *this, "meshRenderer");
    // The object's own renderer is the fallback only when no path was given; a path that fails to
    // resolve stays empty and trips the check in ControllerMesh.
    if (!m_meshRenderer && m_meshRenderer.Path().empty()) {
        m_meshRenderer.Set(GetComponent<platform::engine::Renderer>());
    }
}

bool PointTrajectory::IsShown() const {
    return GetGameObject().ActiveInHierarchy() && m_meshRenderer && m_meshRenderer->Enabled();
}

void PointTrajectory::ControllerMesh(bool active) {
    ENGINE_CHECK(m_meshRenderer, "trajectory point '" + GetGameObject().Name() + "' has no renderer");
    m_meshRenderer->SetEnabled(active);
}

void PointTrajectory::OnTriggerEnter(platform::engine::Collider& other) {
    if (other.GetComponent<PassageItem>()) m_isDisabled = true;
}

void PointTrajectory::OnTriggerExit(platform::engine::Collider& other) {
    if (other.GetComponent<PassageItem>()) m_isDisabled = false;
}

void PointTrajectory::ReadParams(ParamReader& p) {
    ReadLink(p, "meshRenderer", m_meshRenderer);
}

}  // namespace Content::VaultrunContent
