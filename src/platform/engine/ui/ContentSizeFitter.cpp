/*
 * Resizes its own rectangle, one axis at a time, when the layout pass calls in, and asks for a new
 * pass whenever a fit mode changes or the component is switched on or off.
 */
#include "platform/engine/ui/ContentSizeFitter.h"

#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/LayoutUtility.h"
#include "platform/engine/ui/RectTransform.h"

namespace platform::engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    if (mode == m_horizontalFit) return;
    m_horizontalFit = mode;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (mode == m_verticalFit) return;
    m_verticalFit = mode;
    SetDirty();
}

void ContentSizeFitter::Fit(int axis) {
    auto* rt = GetTransform().As<RectTransform>();
    // Axis 0 is horizontal and 1 vertical, the same numbering the cast to RectTransform::Axis
    // below relies on. An unconstrained axis keeps its size.
    const FitMode mode = axis == 0 ? m_horizontalFit : m_verticalFit;
    if (!rt || mode == FitMode::Unconstrained) return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::SetDirty() {
    if (IsDestroyPending()) return;
    if (auto* rt = GetTransform().As<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

}  // namespace platform::engine
