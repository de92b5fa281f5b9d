// Per-world UI state: the live canvases and layout groups, the layout rebuild queue and the event
// system. It is a service of the world, so it dies with it and one test's UI never leaks into the next.
// Internal to the UI classes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::engine {

class Button;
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

    // What pointer hits test against: built on the first use after anything that could change it (the
    // hierarchy under a screen canvas, the screen, a graphic, canvas, group or mask enabled, disabled or
    // changed, a layout marked for rebuilding), then reused: hit tests walk the interface again only after
    // a change, and then bring canvases and layouts up to date first, as a hit always did.
    const UiHitList& Hits();
    // Something pointer hits depend on changed in the current world.
    static void HitsChanged();

    // Takes an entry out of `canvases` or `layoutGroups`; while Update walks them it leaves a gap instead,
    // closed when the walk ends, so the walk needs no copy.
    template <class T>
    void Forget(std::vector<T*>& list, T* entry) {
        if (m_walking == 0) {
            std::erase(list, entry);
            return;
        }
        std::replace(list.begin(), list.end(), entry, static_cast<T*>(nullptr));
        m_gaps = true;
    }

    std::vector<Canvas*> canvases;           // enabled, in enable order (gaps only during Update)
    std::vector<LayoutGroup*> layoutGroups;  // enabled (gaps only during Update)
    std::vector<Button*> buttons;            // enabled, in enable order
    // Counts canvases made and destroyed in this world, so a canvas knows when its root may have changed.
    uint64_t canvasGeneration = 1;
    std::vector<Ref<RectTransform>> layoutQueue;
    bool rebuildingLayout = false;
    std::unique_ptr<EventSystem> eventSystem;

private:
    Connection m_lateUpdate;
    int m_walking = 0;
    bool m_gaps = false;
    UiHitList m_hits;
    bool m_hitsStale = true;
    uint64_t m_hitsGeneration = 0;
};

}  // namespace platform::engine
