// A clickable control: raises OnClick when pressed and released on it while interactable.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/ui/Selectable.h"

namespace platform::engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    EventSink<> OnClick() { return m_onClick.Sink(); }

    // Raises OnClick directly when active and interactable; false when it did not.
    bool Press();
    // Clicks through the event system at the button's centre, so whatever covers the button gets
    // the click instead (as a player's tap would); true when this button's OnClick was raised.
    bool SimulateClick();

    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    Event<> m_onClick;
    int m_clicks = 0;
};

}  // namespace platform::engine
