// Turns pointer input in screen pixels (origin bottom left) into UI events: hit tests the canvases
// (higher sorting order first, then later in the hierarchy first), then sends down, up, click,
// enter/exit and drag events to the handlers on the hit object or its parents. One per engine.
//
// Touch semantics: a pointer exists from PointerDown to PointerUp; moves without a press only
// update hover (enter/exit) for a mouse.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/PointerEventData.h"

namespace platform::engine {

class EventSystem {
public:
    // Pointer id used by Click() helpers such as Button::SimulateClick, apart from real fingers.
    static constexpr int kSimulatedPointerId = -100;

    // The event system of the running engine, made on first use and gone with the engine.
    static EventSystem& Current();

    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // A disabled event system ignores pointer input (and forgets pointers in flight).
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Pixels a press must move before it becomes a drag.
    int PixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_dragThreshold = pixels; }

    void PointerDown(Vector2 screen, int pointerId = 0);
    void PointerMove(Vector2 screen, int pointerId = 0);
    void PointerUp(Vector2 screen, int pointerId = 0);
    // Down then up at one point.
    void Click(Vector2 screen, int pointerId = kSimulatedPointerId);
    void Scroll(Vector2 screen, Vector2 delta);

    // Everything hit at a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // The topmost hit, or an invalid result.
    RaycastResult Raycast(Vector2 screen) const;

    // A pressed (or hovering) pointer is over a UI object.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int pointerId) const;
    // Without pointer state: would a press at this point land on the UI?
    bool IsScreenPointOverGameObject(Vector2 screen) const { return Raycast(screen).IsValid(); }
    // The pointer's state, or null when the pointer is unknown.
    const PointerEventData* Pointer(int pointerId) const;
    bool IsPointerDown(int pointerId) const;

private:
    struct PointerState {
        PointerEventData data;
        bool down = false;
    };

    PointerState& Track(int pointerId, Vector2 screen);
    GameObject* UpdateRaycast(PointerEventData& data) const;
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void ProcessDrag(PointerEventData& data);
    void Release(PointerState& state, GameObject* over);

    std::map<int, PointerState> m_pointers;
    bool m_enabled = true;
    int m_dragThreshold = 10;
};

}  // namespace platform::engine
