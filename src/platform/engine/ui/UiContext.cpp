/*
 * Runs a world's canvas and layout pass once per LateUpdate phase. Root canvas rectangles are
 * updated first, then layout groups look for changed children, and pending rebuilds come last, so
 * they work from current sizes.
 */
#include "platform/engine/ui/UiContext.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace platform::engine {

UiContext::UiContext(Engine& world)
    : m_lateUpdate(world.AddPhaseCallback(EnginePhase::LateUpdate, [this] { Update(); })) {}

UiContext::~UiContext() = default;

UiContext* UiContext::Find() {
    Engine* world = Engine::Current();
    return world ? world->FindService<UiContext>() : nullptr;
}

UiContext& UiContext::Get() {
    return Engine::Require().Service<UiContext>();
}

void UiContext::Update() {
    // Copies: updating a canvas or a group may enable or disable others.
    const std::vector<Canvas*> canvasesNow = canvases;
    for (Canvas* canvas : canvasesNow) {
        // The live list is searched before the pointer is used, because an earlier update may have
        // removed this canvas. One added during the loop waits for the next pass.
        if (std::find(canvases.begin(), canvases.end(), canvas) != canvases.end() && canvas->IsRootCanvas()) {
            canvas->UpdateRootRect();
        }
    }
    const std::vector<LayoutGroup*> groupsNow = layoutGroups;
    for (LayoutGroup* group : groupsNow) {
        if (std::find(layoutGroups.begin(), layoutGroups.end(), group) != layoutGroups.end()) {
            group->CheckChildrenChanged();
        }
    }
    LayoutRebuilder::RebuildPending();
}

}  // namespace platform::engine
