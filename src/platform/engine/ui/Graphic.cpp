/*
 * Common behaviour of things drawn on a canvas: changes that bear on pointer hits are reported to
 * UiContext, enabling or disabling also asks LayoutRebuilder for a new layout, and tint changes
 * just replace a stored colour.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiContext.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::engine {

void Graphic::SetRaycastTarget(bool value) {
    if (value == m_raycastTarget) return;
    m_raycastTarget = value;
    UiContext::HitsChanged();
}

void Graphic::CrossFadeColor(platform::engine::Color target, float /*duration*/, bool /*ignoreTimeScale*/,
                             bool useAlpha) {
    // Without useAlpha the current alpha stays: a tint at alpha 0.5 sent to opaque red ends as red
    // at 0.5.
    if (!useAlpha) target.a = m_tint.a;
    m_tint = target;
}

void Graphic::CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) {
    m_tint.a = alpha;
}

RectTransform* Graphic::GetRectTransform() const {
    return GetTransform().As<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return GetGameObject().GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    const RectTransform* rt = GetRectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

void Graphic::PopulateDrawItem(UiDrawItem& item) const {
    item.kind = UiDrawKind::Other;
}

void Graphic::SetLayoutDirty() {
    // A graphic being destroyed, or one without a RectTransform, queues nothing.
    if (RectTransform* rt = GetRectTransform(); rt && !IsDestroyPending()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void Graphic::OnEnable() {
    UiContext::HitsChanged();
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    UiContext::HitsChanged();
    SetLayoutDirty();
}

}  // namespace platform::engine
