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

void UiContext::HitsChanged() {
    if (UiContext* context = Find()) context->m_hitsStale = true;
}

const UiHitList& UiContext::Hits() {
    if (m_hitsStale || m_hitsGeneration != canvasGeneration || !IsHitListCurrent(m_hits)) {
        // A hit sees the interface as drawn: canvases and layouts up to date first.
        Update();
        m_hitsStale = false;
        m_hitsGeneration = canvasGeneration;
        BuildHitList(m_hits);
    }
    return m_hits;
}

void UiContext::Update() {
    // By index: updating a canvas or a group may enable or disable others (see Forget). Those enabled
    // meanwhile are updated too; they did that themselves when they were enabled.
    ++m_walking;
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i];
        // A world-space canvas keeps its own rectangle.
        if (canvas && canvas->RenderMode() != RenderMode::WorldSpace && canvas->IsRootCanvas()) {
            canvas->UpdateRootRect();
        }
    }
    for (size_t i = 0; i < layoutGroups.size(); ++i) {
        if (LayoutGroup* group = layoutGroups[i]) group->CheckChildrenChanged();
    }
    if (--m_walking == 0 && m_gaps) {
        std::erase(canvases, nullptr);
        std::erase(layoutGroups, nullptr);
        m_gaps = false;
    }
    LayoutRebuilder::RebuildPending();
}

}  // namespace platform::engine
