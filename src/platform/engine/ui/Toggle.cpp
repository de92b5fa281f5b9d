/*
 * Flips an on/off flag on click and mirrors it in the checkmark's alpha; value changes pass
 * through Set, which ignores an unchanged value and updates the mark before notifying.
 */
#include "platform/engine/ui/Toggle.h"

#include "platform/engine/ui/Graphic.h"

namespace platform::engine {

void Toggle::Set(bool value, bool notify) {
    if (value == m_isOn) return;
    m_isOn = value;
    UpdateCheckmark();
    if (notify) m_onValueChanged.Invoke(m_isOn);
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::SetCheckmark(Graphic* graphic) {
    m_checkmark = graphic;
    UpdateCheckmark();
}

void Toggle::UpdateCheckmark() {
    if (Graphic* mark = m_checkmark.Get()) mark->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!m_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // The flag starts out on without passing through Set, so the mark is matched to it here.
    UpdateCheckmark();
}

}  // namespace platform::engine
