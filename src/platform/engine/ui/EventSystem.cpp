/*
 * Follows each pointer by id and turns its presses, moves and releases into handler calls on UI
 * objects. Every input first updates the pointer's stored position, then hit tests it, then
 * settles hover, press and drag from what lies beneath. The state outlives a release, which is how
 * a later press can be recognised as a repeated click. Disabling the system closes all open
 * presses and drags and drops that state.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UiContext.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::engine {

namespace {

void SetPress(PointerEventData& data, GameObject* press) {
    // Returning early keeps lastPress: clearing a press that is already cleared must not overwrite
    // the remembered object with null.
    if (data.pointerPress.Get() == press) return;
    data.lastPress = data.pointerPress;
    data.pointerPress = press;
}

// Finds the nearest object that is a or b itself or an ancestor of both; null when either is null
// or they share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->Parent()) {
        for (GameObject* y = b; y; y = y->Parent()) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem& EventSystem::Current() {
    UiContext& context = UiContext::Get();
    // Owned by the UiContext, so it lives as long as that context does.
    if (!context.eventSystem) context.eventSystem = std::make_unique<EventSystem>();
    return *context.eventSystem;
}

void EventSystem::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (enabled) return;
    // Pointers in flight end without a click or drop, so nothing stays pressed or hovered.
    for (auto& [id, state] : m_pointers) {
        PointerEventData& data = state.data;
        if (state.down) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
            if (data.pointerDrag && data.dragging) {
                ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
            }
        }
        // Hovering pointers that are not pressed get their exit events here too.
        HandleEnterExit(data, nullptr);
    }
    m_pointers.clear();
}

namespace {

// Calls `take` with each hit at a screen point, topmost first, until it answers false.
template <class F>
void ForEachHit(Vector2 screen, F&& take) {
    const UiHitList& list = UiContext::Get().Hits();
    // The list is stored in drawing order, bottom first, so it is walked backwards. The
    // test-then-decrement form ends cleanly at index 0 with an unsigned counter, and on an empty
    // list.
    for (size_t i = list.items.size(); i-- > 0;) {
        const UiHitItem& item = list.items[i];
        // A point outside the clip rectangle misses the graphic even if its own shape would
        // contain it.
        if (item.clipped && !item.clipRect.Contains(screen)) continue;
        if (!item.graphic->Raycast(screen)) continue;
        RaycastResult hit;
        hit.gameObject = &item.graphic->GetGameObject();
        hit.graphic = const_cast<Graphic*>(item.graphic);
        hit.canvas = item.canvas;
        hit.sortingOrder = item.sortingOrder;
        hit.depth = item.depth;
        hit.screenPosition = screen;
        if (!take(std::move(hit))) return;
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<RaycastResult> hits;
    ForEachHit(screen, [&hits](RaycastResult hit) {
        hits.push_back(std::move(hit));
        return true;
    });
    return hits;
}

RaycastResult EventSystem::Raycast(Vector2 screen) const {
    RaycastResult top;
    ForEachHit(screen, [&top](RaycastResult hit) {
        top = std::move(hit);
        return false;
    });
    return top;
}

EventSystem::PointerState& EventSystem::Track(int pointerId, Vector2 screen) {
    // A pointer seen for the first time has no earlier position, so its delta is zero. The map
    // keeps references to an entry valid while other pointers are added, which matters because
    // callers hold this one across handler calls.
    auto [it, added] = m_pointers.try_emplace(pointerId);
    PointerEventData& data = it->second.data;
    data.pointerId = pointerId;
    data.delta = added ? Vector2{0, 0} : screen - data.position;
    data.position = screen;
    data.used = false;
    return it->second;
}

GameObject* EventSystem::UpdateRaycast(PointerEventData& data) const {
    data.pointerCurrentRaycast = Raycast(data.position);
    return data.pointerCurrentRaycast.gameObject.Get();
}

// Moves the hover from the old object to the new one, where hovering an object also counts as
// hovering its ancestors. Going from button A to button B in one panel sends exit to A and enter
// to B; the panel hears nothing. With no new object, the whole old chain gets exit.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter.Get();
    if (!newEnter || !old) {
        for (GameObject* go = old; go; go = go->Parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
        }
        old = nullptr;
        data.pointerEnter = nullptr;
        if (!newEnter) return;
    }
    if (old == newEnter) return;
    // Only the objects that the pointer really left or entered hear about it.
    GameObject* common = CommonRoot(old, newEnter);
    for (GameObject* go = old; go && go != common; go = go->Parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
    }
    data.pointerEnter = newEnter;
    for (GameObject* go = newEnter; go && go != common; go = go->Parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(go, data, &IPointerEnterHandler::OnPointerEnter);
    }
}

void EventSystem::PointerDown(Vector2 screen, int pointerId) {
    if (!m_enabled) return;
    PointerState& state = Track(pointerId, screen);
    PointerEventData& data = state.data;
    // The hit test is repeated after this, since the handlers of the finished press may have
    // changed the UI.
    if (state.down) Release(state, UpdateRaycast(data));  // a lost up: finish the old press first
    GameObject* over = UpdateRaycast(data);
    state.down = true;
    data.eligibleForClick = true;
    data.delta = {0, 0};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = screen;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    HandleEnterExit(data, over);

    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
    // When nothing takes the down event, the object that would take the click becomes the pressed
    // one, so a control with just a click handler still works.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const double now = Engine::Require().UnscaledTime();
    if (pressed && pressed == data.lastPress.Get()) {
        // Time runs from press to press on the same object, unscaled so that game speed has no
        // effect. Presses at 10.0 and 10.2 s count 1 then 2; a third at 10.6 s starts again at 1.
        data.clickCount = now - data.clickTime < 0.3 ? data.clickCount + 1 : 1;
    } else {
        data.clickCount = 1;
    }
    SetPress(data, pressed);
    data.rawPointerPress = over;
    data.clickTime = now;
    // The drag target is chosen at the press and may be a different object from the pressed one,
    // such as a parent that scrolls while a button inside it is held.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void EventSystem::PointerMove(Vector2 screen, int pointerId) {
    if (!m_enabled) return;
    PointerState& state = Track(pointerId, screen);
    GameObject* over = UpdateRaycast(state.data);
    HandleEnterExit(state.data, over);
    if (state.down) ProcessDrag(state.data);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!data.IsPointerMoving() || !drag) return;
    if (!data.dragging) {
        const Vector2 moved = data.pressPosition - data.position;
        const float threshold = static_cast<float>(m_dragThreshold);
        // Squared lengths are compared to spare a root. With the default threshold of 10, a move
        // of (6, 8) gives 100 against 100 and starts the drag. The distance is measured from the
        // press point, so slow movement adds up.
        if (!data.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // A drag cancels the press on anything else: no click will follow.
    if (data.pointerPress.Get() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        SetPress(data, nullptr);
        data.rawPointerPress = nullptr;
    }
    // Also reached in the call that began the drag, so OnBeginDrag is followed at once by the
    // first OnDrag.
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

// Ends a press in a fixed order: up, then click or drop, then end drag, then exit. Handlers for
// drop therefore still see the drag in progress, and the state is cleared after they ran.
void EventSystem::Release(PointerState& state, GameObject* over) {
    PointerEventData& data = state.data;
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* pressed = data.pointerPress.Get();
    // A click needs the release to land on the same click handler that was pressed; sliding off a
    // button before letting go cancels it. Drop is sent just when no click was.
    if (pressed && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, data, &IPointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, data, &IDropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    // Moves the pressed object into lastPress, where the next PointerDown looks for a repeated
    // click.
    SetPress(data, nullptr);
    data.rawPointerPress = nullptr;
    if (data.pointerDrag && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
    }
    data.dragging = false;
    data.pointerDrag = nullptr;
    // Hover ends with the release for every pointer, a mouse included, until its next move or
    // press.
    HandleEnterExit(data, nullptr);
    state.down = false;
}

void EventSystem::PointerUp(Vector2 screen, int pointerId) {
    if (!m_enabled) return;
    auto it = m_pointers.find(pointerId);
    // An up without a matching down, for instance after the system was disabled mid-press, is
    // ignored.
    if (it == m_pointers.end() || !it->second.down) return;
    PointerState& state = Track(pointerId, screen);
    if (state.data.IsPointerMoving()) ProcessDrag(state.data);  // the last stretch of a drag still counts
    Release(state, UpdateRaycast(state.data));
}

void EventSystem::Click(Vector2 screen, int pointerId) {
    PointerDown(screen, pointerId);
    PointerUp(screen, pointerId);
}

void EventSystem::Scroll(Vector2 screen, Vector2 delta) {
    if (!m_enabled) return;
    // Scrolling uses throwaway data under an id of its own, -101, so it leaves the tracked
    // pointers' hover and press untouched.
    PointerEventData data;
    data.pointerId = kSimulatedPointerId - 1;
    data.position = screen;
    data.scrollDelta = delta;
    GameObject* over = UpdateRaycast(data);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, data, &IScrollHandler::OnScroll);
}

bool EventSystem::IsPointerOverGameObject() const {
    return std::any_of(m_pointers.begin(), m_pointers.end(),
                       [](const auto& entry) { return static_cast<bool>(entry.second.data.pointerEnter); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && static_cast<bool>(it->second.data.pointerEnter);
}

// The pointer stays known after its release, so a non-null result does not mean it is pressed;
// IsPointerDown tells that.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second.data;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && it->second.down;
}

}  // namespace platform::engine
