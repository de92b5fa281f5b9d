#include "platform/engine/ui/UiContext.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace platform::engine {

UiContext* UiContext::s_context = nullptr;

UiContext::UiContext() = default;

UiContext::~UiContext() {
    if (s_context == this) s_context = nullptr;
}

UiContext* UiContext::Find() {
    return s_context;
}

UiContext& UiContext::Get() {
    if (s_context) return *s_context;
    Engine& engine = Engine::Require();
    std::shared_ptr<UiContext> context(new UiContext());
    s_context = context.get();
    // The engine's phase list holds the only owner, so the context dies with the engine.
    engine.AddPhaseCallback(EnginePhase::LateUpdate, [context] { context->Update(); }).Release();
    return *s_context;
}

void UiContext::Update() {
    // Copies: updating a canvas or a group may enable or disable others.
    const std::vector<Canvas*> canvasesNow = canvases;
    for (Canvas* canvas : canvasesNow) {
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
