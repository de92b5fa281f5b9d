// An on/off control: a click flips it; the checkmark graphic shows while it is on.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/ui/Selectable.h"

namespace platform::engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return m_isOn; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    EventSink<bool> OnValueChanged() { return m_onValueChanged.Sink(); }

    // The graphic shown while on (hidden through its tint alpha while off).
    Graphic* Checkmark() const { return m_checkmark.Get(); }
    void SetCheckmark(Graphic* graphic);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(bool value, bool notify);
    void UpdateCheckmark();

    bool m_isOn = true;
    Ref<Graphic> m_checkmark;
    Event<bool> m_onValueChanged;
};

}  // namespace platform::engine
