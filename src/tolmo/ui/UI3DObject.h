// Holds one 3D model in a box of the interface: the model is scaled uniformly so its rendered bounds fit
// the holder's border box and centred on it.
#pragma once

#include "platform/assets/AssetsFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "tolmo/data/DataFwd.h"

namespace Tolmo::UI {

class UI3DObject final : public platform::engine::Component {
public:
    // Editor-set: the box (in the holder's local space) a model is fitted into, and the model's rotation.
    platform::engine::Bounds m_BorderBounds{{0, 0, 0}, {1, 1, 1}};
    platform::engine::Vector3 m_EulerAngles{0, 0, 0};
    // Set by fitting.
    platform::engine::Bounds m_NewObjectBounds;
    platform::engine::Ref<platform::engine::Transform> m_TargetTransform;
    platform::engine::Ref<platform::engine::Transform> m_CachedTransform;
    platform::engine::Vector3 m_LastEulerAngles{0, 0, 0};

    void Awake() override;

    // Fits a new copy of the template; with no template the holder is only emptied (null is returned).
    platform::engine::Transform* Setup(const platform::assets::ObjectTemplate* objectTemplate);
    // Fits the object itself, moved under the holder keeping its world placement. (C++ has no copy of a
    // live object, so which of the two is meant is the choice of overload.)
    platform::engine::Transform* Setup(platform::engine::GameObject* templateObject);
    // Fits an existing object with its item view settings (scale factor, rotation of its own).
    platform::engine::Transform* SetupInstance(
        platform::engine::GameObject& target,
        const ::Modules::Core::Modules::Scripts::Model::Item::IItemView& itemView);
    // Removes every child of the holder (deactivated now, destroyed at the end of the frame).
    void ClearModel();

private:
    platform::engine::Transform& Cached();
    // Steps 4 to 8 of a fit: `localScale` first, then the bounds, the scale and the centring.
    platform::engine::Transform* Fit(platform::engine::Transform& model, platform::engine::Vector3 localScale,
                                     float extraScale, bool overrideRotation, platform::engine::Vector3 rotation,
                                     bool logWhenEmpty);
};

}  // namespace Tolmo::UI
