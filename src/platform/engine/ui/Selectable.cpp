/*
 * Turns pointer events and property changes into one visual state and fades the target graphic to
 * that state's colour. The handlers and setters update their field and then call
 * RefreshVisualState, which works the state out afresh from the interactable flag, the canvas
 * groups and the two pointer flags. No state is stored, so a change in a canvas group shows in the
 * tint at the next refresh.
 */
#include "platform/engine/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"

namespace platform::engine {

void Selectable::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    // Drops a held press, so enabling the control again does not bring the pressed look back; the
    // hover flag is kept.
    if (!value) m_pointerDown = false;
    RefreshVisualState();
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::AllowsInteraction(GetGameObject());
}

Graphic* Selectable::TargetGraphic() const {
    // The flag decides, not a null test: after SetTargetGraphic(nullptr) the result is null, with
    // no fallback to the graphic on this object.
    return m_targetGraphicSet ? m_targetGraphic.Get() : GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_targetGraphic = graphic;
    m_targetGraphicSet = true;
    RefreshVisualState();
}

void Selectable::SetTransition(Transition transition) {
    m_transition = transition;
    RefreshVisualState();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_colors = colors;
    RefreshVisualState();
}

bool Selectable::IsPressed() const {
    return IsActiveAndEnabled() && IsInteractable() && m_pointerDown;
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // The order sets the priority: disabled hides a press, and a press hides hovering.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshVisualState() {
    Graphic* target = TargetGraphic();
    if (!target || m_transition != Transition::ColorTint) return;
    Color c = m_colors.normalColor;
    switch (CurrentSelectionState()) {
        case SelectionState::Normal:
            c = m_colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = m_colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = m_colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = m_colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = m_colors.disabledColor;
            break;
    }
    // The multiplier scales alpha as well: a disabled alpha of 0.5 with a multiplier of 2 gives 1.
    const float k = m_colors.colorMultiplier;
    target->CrossFadeColor({c.r * k, c.g * k, c.b * k, c.a * k}, m_colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    m_pointerDown = true;
    RefreshVisualState();
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
    m_pointerDown = false;
    RefreshVisualState();
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    m_pointerInside = true;
    RefreshVisualState();
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    m_pointerInside = false;
    RefreshVisualState();
}

void Selectable::OnEnable() {
    RefreshVisualState();
}

void Selectable::OnDisable() {
    m_pointerDown = false;
    m_pointerInside = false;
    // The flags are cleared first so a control disabled mid-press fades away from its pressed
    // look; an object being destroyed starts no fade.
    if (!IsDestroyPending()) RefreshVisualState();
}

}  // namespace platform::engine
