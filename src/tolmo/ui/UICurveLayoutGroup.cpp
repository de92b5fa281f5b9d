/*
 * Spreads active children along a curve by treating it as a chain of straight segments over the
 * times 0 to 1. UpdateLayout measures the whole chain, gives each child a distance and asks
 * PositionAt for the point there. Both walks must cut the curve into the same steps, or the last
 * distances could miss the end. While the game runs LateUpdate does nothing, so the layout has to
 * be requested through UpdateLayout.
 */
#include "tolmo/ui/UICurveLayoutGroup.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "tolmo/util/TransformExtension.h"

namespace Tolmo::UI {

using platform::engine::Vector2;

void UICurveLayoutGroup::Awake() {
    m_cachedRectTransform = dynamic_cast<platform::engine::RectTransform*>(&GetTransform());
}

void UICurveLayoutGroup::LateUpdate() {
    if (!platform::engine::Application::IsPlaying()) UpdateLayout();
}

platform::engine::RectTransform* UICurveLayoutGroup::Rect() const {
    if (m_cachedRectTransform) return m_cachedRectTransform.Get();
    return dynamic_cast<platform::engine::RectTransform*>(&GetTransform());
}

float UICurveLayoutGroup::CurveLength() const {
    const int n = m_curveStepsCount;
    if (!m_animationCurve || n <= 1) return 0;
    const float step = 1.0f / static_cast<float>(n);
    float length = 0;
    for (int k = 1; k <= n; ++k) {
        // For a straight curve from 0 to 1 walked in 2 steps, step and dy are both 0.5, each
        // segment is about 0.707 and the length about 1.414.
        const float dy = m_animationCurve->Evaluate(k * step) - m_animationCurve->Evaluate((k - 1) * step);
        length += std::sqrt(step * step + dy * dy);
    }
    return length;
}

Vector2 UICurveLayoutGroup::PositionAt(float distance) const {
    const int n = m_curveStepsCount;
    platform::engine::RectTransform* rect = Rect();
    if (!m_animationCurve || n <= 1 || !rect) return {0, 0};
    const float step = 1.0f / static_cast<float>(n);
    float total = 0;
    for (int k = 1; k <= n; ++k) {
        const float t0 = (k - 1) * step;
        const float dy = m_animationCurve->Evaluate(k * step) - m_animationCurve->Evaluate(t0);
        const float segment = std::sqrt(step * step + dy * dy);
        const float next = total + segment;
        // The last child's distance equals the full length only up to rounding; without the
        // approximate test it could fall through to (0, 0).
        if (next > distance || platform::engine::Math::Approximately(next, distance)) {
            // Finds the time within the segment by proportion, guarding against a zero length. On
            // the straight curve above, distance 1.061 lies halfway through the second segment, so
            // t = 0.5 + 0.5 * 0.5 = 0.75.
            const float t = segment > 0 ? t0 + step * (distance - total) / segment : t0;
            const platform::engine::Rect r = rect->Rect();
            return {r.x + t * r.width, r.y + m_animationCurve->Evaluate(t) * r.height};
        }
        total = next;
    }
    return {0, 0};
}

void UICurveLayoutGroup::UpdateLayout() {
    const auto children = Util::TransformExtension::GetActiveChildren(GetTransform());
    if (children.empty()) return;
    const float length = CurveLength();
    const size_t count = children.size();
    for (size_t i = 0; i < count; ++i) {
        // Children sit at both ends with equal gaps between: length 1.2 and 4 children give 0,
        // 0.4, 0.8 and 1.2. A lone child gets a fixed distance, which also avoids dividing by
        // zero.
        const float distance = count == 1 ? 0.5f : static_cast<float>(i) * length / static_cast<float>(count - 1);
        if (auto* child = dynamic_cast<platform::engine::RectTransform*>(children[i])) {
            child->SetAnchoredPosition(PositionAt(distance));
        }
    }
}

}  // namespace Tolmo::UI
