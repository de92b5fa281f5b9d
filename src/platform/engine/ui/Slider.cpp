/*
 * Keeps a number inside a range and converts it to and from a position along a track. Setters and
 * pointer input meet in Set, which clamps, stores, redraws and optionally notifies. UpdateVisuals
 * turns the value into anchors for the fill and handle, while UpdateDrag turns a pointer position
 * back into a value. The base class tracks the press and decides whether input is accepted.
 */
#include "platform/engine/ui/Slider.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace platform::engine {

int Slider::AxisIndex() const {
    return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
}

// With a minimum of 10 and a maximum of 0, the minimum is tested first: 5 gives 10, and 12 gives
// 0.
float Slider::Clamp(float value) const {
    // Same order as the engine's clamp, so an inverted range still gives a defined answer.
    float v = value < m_minValue ? m_minValue : (value > m_maxValue ? m_maxValue : value);
    if (m_wholeNumbers) v = std::nearbyint(v);
    return v;
}

float Slider::Value() const {
    return m_wholeNumbers ? std::nearbyint(m_value) : m_value;
}

void Slider::Set(float value, bool notify) {
    const float v = Clamp(value);
    // Compared after clamping, so asking for 5 while already resting at a maximum of 1 raises no
    // event. Below, the value and visuals are updated before the event, so listeners see the new
    // state.
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    if (notify) m_onValueChanged.Invoke(v);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float value) {
    if (value == m_minValue) return;
    m_minValue = value;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (value == m_maxValue) return;
    m_maxValue = value;
    Set(m_value, true);
    // Needed even after Set, which returns early when the value still fits: a value of 5 moves
    // from 0.5 to 0.25 along the track when the maximum goes from 10 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    if (value == m_wholeNumbers) return;
    m_wholeNumbers = value;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (Math::Approximately(m_minValue, m_maxValue)) return 0;
    return Math::InverseLerp(m_minValue, m_maxValue, Value());
}

void Slider::SetNormalizedValue(float value) {
    SetValue(Math::Lerp(m_minValue, m_maxValue, value));
}

void Slider::SetDirection(Direction direction) {
    m_direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    m_fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_handleRect = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = AxisIndex();
    const float t = NormalizedValue();
    if (RectTransform* fill = m_fillRect.Get()) {
        Vector2 anchorMin{0, 0};
        Vector2 anchorMax{1, 1};
        Image* image = fill->GetGameObject().GetComponent<Image>();
        if (image && image->Type() == ImageType::Filled) {
            // The rectangle keeps its full 0 to 1 anchors here and the image does the partial
            // fill; Reversed plays no part in this branch.
            image->SetFillAmount(t);
        } else if (Reversed()) {
            // Reversed sliders grow from the far end: at 0.3 the fill spans anchors 0.7 to 1,
            // where a forward one spans 0 to 0.3.
            anchorMin[axis] = 1 - t;
        } else {
            anchorMax[axis] = t;
        }
        fill->SetAnchors(anchorMin, anchorMax);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vector2 anchorMin{0, 0};
        Vector2 anchorMax{1, 1};
        // Equal anchors pin the handle to one point along the axis, while it stays stretched from
        // 0 to 1 across it.
        anchorMin[axis] = anchorMax[axis] = Reversed() ? 1 - t : t;
        handle->SetAnchors(anchorMin, anchorMax);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The container the fill or handle moves in is the track the pointer is measured against.
    RectTransform* track = nullptr;
    if (RectTransform* handle = m_handleRect.Get()) track = handle->ParentRect();
    if (!track) {
        if (RectTransform* fill = m_fillRect.Get()) track = fill->ParentRect();
    }
    if (!track) return;
    const int axis = AxisIndex();
    const Rect r = track->Rect();
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // Subtracting the rectangle's corner makes the start of the track 0. On a track 200 wide with
    // r.x at -100, a local x of 50 becomes 150, so t is 0.75, or 0.25 when reversed.
    const Vector2 local = track->ScreenToLocalPoint(eventData.position) - Vector2{r.x, r.y};
    const float t = Math::Clamp01(local[axis] / length);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on each drag event, because the control may be disabled while the pointer is still
    // held.
    if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into range without raising an event; the redraw below is still
    // needed because Set skips it when nothing changed.
    Set(m_value, false);
    UpdateVisuals();
}

}  // namespace platform::engine
