// Places a rectangle's active children along a curve drawn in the rectangle: evenly spaced by length along
// the curve, time across the width and the curve's value up the height.
#pragma once

#include <optional>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/RectTransform.h"

namespace Tolmo::UI {

class UICurveLayoutGroup final : public platform::engine::Component {
public:
    // Editor-set: the curve (times 0..1) and how many steps it is walked in.
    std::optional<platform::engine::AnimationCurve> m_animationCurve;
    int m_curveStepsCount = 50;

    void Awake() override;
    // While the game does not run (the interface is being edited) the children follow every frame.
    void LateUpdate() override;

    void UpdateLayout();
    // The point at distance `distance` along the curve, in the rectangle's own coordinates; (0, 0) when the
    // curve is missing, too coarse, or shorter than `distance`.
    platform::engine::Vector2 PositionAt(float distance) const;
    // The curve's length in the unit square; 0 without a curve or with fewer than two steps.
    float CurveLength() const;

private:
    platform::engine::RectTransform* Rect() const;

    platform::engine::Ref<platform::engine::RectTransform> m_cachedRectTransform;
};

}  // namespace Tolmo::UI
