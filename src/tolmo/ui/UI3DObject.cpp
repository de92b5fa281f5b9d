/*
 * Replaces whatever the holder contains with one model sized to the border box. Each entry point
 * empties the holder first, brings its model under it in its own way and hands over to Fit, which
 * resets the local pose, measures the rendered bounds, then scales and centres. A model without
 * any extent is switched off and destroyed, yet its transform is still returned, so a non-null
 * result does not prove that something is visible.
 */
#include "tolmo/ui/UI3DObject.h"

#include <glm/gtx/norm.hpp>

#include "platform/assets/ObjectTemplate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "tolmo/data/user/IItemView.h"
#include "tolmo/util/ObjectBounds.h"
#include "tolmo/util/TransformTools.h"

namespace Tolmo::UI {

using platform::engine::Bounds;
using platform::engine::GameObject;
using platform::engine::Transform;
using platform::engine::Vector3;

void UI3DObject::Awake() {
    m_CachedTransform = &GetTransform();
}

Transform& UI3DObject::Cached() {
    // Fetching on demand lets a fit work even before Awake has run.
    if (!m_CachedTransform) m_CachedTransform = &GetTransform();
    return *m_CachedTransform;
}

void UI3DObject::ClearModel() {
    Util::TransformTools::RemoveAllChildren(Cached());
}

Transform* UI3DObject::Setup(const platform::assets::ObjectTemplate* objectTemplate) {
    ClearModel();
    if (!objectTemplate) return nullptr;
    GameObject* copy = objectTemplate->Instantiate(
        platform::assets::InstantiationParameters::At(Vector3(0), platform::engine::Quaternion(1, 0, 0, 0), &Cached()));
    if (!copy) return nullptr;
    // A fresh copy's own local scale is the template's.
    const Vector3 scale = copy->GetTransform().LocalScale();
    return Fit(copy->GetTransform(), scale, 1.0f, false, {}, false);
}

Transform* UI3DObject::Setup(GameObject* templateObject) {
    ClearModel();
    if (!templateObject) return nullptr;
    Transform& model = templateObject->GetTransform();
    // Read before the move: keeping the world placement makes SetParent rewrite the local scale,
    // and Fit needs the original one.
    const Vector3 scale = model.LocalScale();
    model.SetParent(&Cached(), true);
    return Fit(model, scale, 1.0f, false, {}, false);
}

Transform* UI3DObject::SetupInstance(GameObject& target,
                                     const ::Modules::Core::Modules::Scripts::Model::Item::IItemView& itemView) {
    ClearModel();
    Transform& model = target.GetTransform();
    model.SetParent(&Cached(), false);
    // Starting from a scale of 1 drops whatever scale the target had before; its size then comes
    // from the fit and the item's factor.
    return Fit(model, Vector3(1), itemView.MultipleScale(), itemView.NeedOverrideRotation(),
               itemView.OverrideRotation(), true);
}

Transform* UI3DObject::Fit(Transform& model, Vector3 localScale, float extraScale, bool overrideRotation,
                           Vector3 rotation, bool logWhenEmpty) {
    Transform& holder = Cached();
    model.SetLocalScale(localScale);
    model.SetLocalPosition(Vector3(0));
    model.SetLocalEulerAngles(m_EulerAngles);
    m_LastEulerAngles = m_EulerAngles;
    m_TargetTransform = &model;

    // Measured only after the pose is reset, because the scale and the offset below are both
    // worked out from that pose.
    m_NewObjectBounds = Util::ObjectBounds::Get(model.GetGameObject());
    if (glm::length2(m_NewObjectBounds.Size()) > 0) {
        const Bounds border(holder.TransformPoint(m_BorderBounds.Center()),
                            holder.TransformVector(m_BorderBounds.Size()));
        const float s = Util::TransformTools::Calculate3DObjectScale(m_NewObjectBounds, border);
        model.SetLocalScale(model.LocalScale() * s * extraScale);
        if (overrideRotation) model.SetLocalEulerAngles(rotation);
        const Vector3 here = holder.Position();
        // Scaling about the holder's position moves the model's centre, and the offset makes up
        // for it. With an extra scale of 1, the holder and the border centre at x = 10, the bounds
        // centre at 12 and s = 0.5, the scaled centre lands at 11, so the offset is 0 - 0.5 * 2 =
        // -1.
        const Vector3 offset = (border.Center() - here) - s * (m_NewObjectBounds.Center() - here);
        // The offset is a difference, not a point; w = 0 keeps the holder's translation out of the
        // conversion to local space.
        model.SetLocalPosition(Vector3(holder.WorldToLocalMatrix() * glm::vec4(offset, 0.0f)));
    } else {
        if (logWhenEmpty) {
            platform::engine::Log::Error("Not found any renderer on " + model.GetGameObject().Name() +
                                         " - so just remove it");
        }
        model.GetGameObject().SetActive(false);
        Destroy(model.GetGameObject());
    }
    return &model;
}

}  // namespace Tolmo::UI
