// A pointer's state as UI handlers see it, what a hit test found, and the handler interfaces that
// components implement to receive pointer events (found on the hit object or its parents).
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace platform::engine {

class Graphic;
class Canvas;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    const Canvas* canvas = nullptr;  // the root canvas; only valid during the dispatch
    int sortingOrder = 0;
    int depth = 0;  // draw index among the screen canvases' graphics: higher is on top
    Vector2 screenPosition{0, 0};
    bool IsValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};  // screen pixels, origin bottom left
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    Ref<GameObject> pointerEnter;  // under the pointer, the object whose chain got enter events
    Ref<GameObject> pointerPress;  // the object that took the press (down or click handler)
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;  // the object hit at press time
    Ref<GameObject> pointerDrag;      // the drag handler found at press time
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;
    bool used = false;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// Down and up on the same object, with no drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// At press time, on the drag handler that may start dragging.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace platform::engine
