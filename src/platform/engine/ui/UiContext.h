// Per-world UI state: the live canvases and layout groups, the layout rebuild queue and the event
// system. It is a service of the world, so it dies with it and one test's UI never leaks into the next.
// Internal to the UI classes.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace platform::engine {

class Canvas;
class EventSystem;
class LayoutGroup;
class RectTransform;

class UiContext final : public WorldService {
public:
    // The context of the current world, made on first use.
    static UiContext& Get();
    // Null until something made it in the current world (or when there is no world).
    static UiContext* Find();

    explicit UiContext(Engine& world);
    ~UiContext() override;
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
    Connection m_lateUpdate;
};

}  // namespace platform::engine
