/*
 * Applies group settings to a subtree of UI. Queries walk from an object up through its ancestors
 * and stop early at an enabled group that ignores its parents. Setters that change interaction
 * push the news down instead, refreshing the selectables below, while the alpha is simply read at
 * the next query.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiContext.h"

namespace platform::engine {

void CanvasGroup::SetAlpha(float alpha) {
    m_alpha = Math::Clamp01(alpha);
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == m_blocksRaycasts) return;
    m_blocksRaycasts = value;
    UiContext::HitsChanged();
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    RefreshSelectables();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == m_ignoreParentGroups) return;
    m_ignoreParentGroups = value;
    RefreshSelectables();
}

void CanvasGroup::RefreshSelectables() {
    // Hits are marked changed even for a group being destroyed; just the walk over its children is
    // skipped then.
    UiContext::HitsChanged();
    if (IsDestroyPending()) return;
    // Selectables show their disabled look from the groups above them.
    for (Selectable* s : GetGameObject().GetComponentsInChildren<Selectable>()) s->RefreshVisualState();
}

float CanvasGroup::CombinedAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* go = &object; go; go = go->Parent()) {
        for (const CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            alpha *= g->m_alpha;
            // The ignoring group's own alpha is already multiplied in. Two nested groups at 0.5
            // give 0.25, but 0.5 if the inner one ignores its parents.
            if (g->m_ignoreParentGroups) return alpha;
        }
    }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* go = &object; go; go = go->Parent()) {
        for (const CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            // Tested before the ignore flag, so a group that ignores its parents can still block
            // its own subtree.
            if (!g->m_interactable) return false;
            if (g->m_ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace platform::engine
