// Per-engine UI state: the live canvases and layout groups, the layout rebuild queue and the event
// system. It lives exactly as long as the running engine (its frame hook owns it), so one test's UI
// never leaks into the next. Internal to the UI classes.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace platform::engine {

class Canvas;
class EventSystem;
class LayoutGroup;
class RectTransform;

class UiContext {
public:
    // The context of the running engine, made on first use.
    static UiContext& Get();
    // Null until something made it (or after its engine went away).
    static UiContext* Find();

    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    // Once per frame after LateUpdate: root canvases follow the screen, layouts rebuild.
    void Update();

    std::vector<Canvas*> canvases;           // enabled, in enable order
    std::vector<LayoutGroup*> layoutGroups;  // enabled
    std::vector<Ref<RectTransform>> layoutQueue;
    bool rebuildingLayout = false;
    std::unique_ptr<EventSystem> eventSystem;

private:
    UiContext();
    static UiContext* s_context;
};

}  // namespace platform::engine
