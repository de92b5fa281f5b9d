#include "tolmo/util/TransformTools.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

namespace Tolmo::Util {

using namespace platform::engine;

void TransformTools::RemoveAllChildren(Transform& transform) {
    const bool playing = Application::IsPlaying();
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
        Transform* child = transform.GetChild(i);
        if (!child) continue;
        GameObject& go = child->GetGameObject();
        if (playing) {
            go.SetActive(false);
            Object::Destroy(go);
        } else {
            Object::DestroyImmediate(go);
        }
    }
}

float TransformTools::Calculate3DObjectScale(const Bounds& gObjectBounds, const Bounds& borderBounds) {
    const Vector3 object = gObjectBounds.Size();
    const Vector3 border = borderBounds.Size();
    // The first axis seeds the minimum and later axes win only when strictly smaller, so a NaN on a later
    // axis (0 ÷ 0) is passed over.
    float scale = std::abs(border.x / object.x);
    const float y = std::abs(border.y / object.y);
    const float z = std::abs(border.z / object.z);
    if (y < scale) scale = y;
    if (z < scale) scale = z;
    return scale;
}

}  // namespace Tolmo::Util
