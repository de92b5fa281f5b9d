// A value between a minimum and a maximum (optionally whole numbers), shown by a fill rectangle
// and a handle, and set by pressing or dragging along it.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/ui/Selectable.h"

namespace platform::engine {

class Image;
class RectTransform;

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float MinValue() const { return m_minValue; }
    void SetMinValue(float value);
    float MaxValue() const { return m_maxValue; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool value);
    float Value() const;
    // Clamped to [min, max] and rounded (half to even) for whole numbers; raises OnValueChanged on change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at the minimum, 1 at the maximum (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float value);
    EventSink<float> OnValueChanged() { return m_onValueChanged.Sink(); }

    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction);
    // Stretched along the axis up to the value; a Filled image on it gets its fill amount set instead.
    RectTransform* FillRect() const { return m_fillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    // Anchored at the value along the axis.
    RectTransform* HandleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    int AxisIndex() const;
    bool Reversed() const;

    float m_minValue = 0;
    float m_maxValue = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
    Direction m_direction = Direction::LeftToRight;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    Event<float> m_onValueChanged;
};

}  // namespace platform::engine
