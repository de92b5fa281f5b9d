/*
 * Applies a transition request: the data goes through the base class first, then the sibling
 * order, last trigger and covered flag are set, and one of the two finished events is raised.
 */
#include "game/ui/TransactPanel.h"

#include "platform/engine/Transform.h"

namespace Content::VaultrunContent {

std::string TransactData::ToString() const {
    return std::string("[TransactData IsOpen=") + (IsOpen ? "True" : "False") + "]";
}

void TransactPanel::Initialize(Tolmo::UI::UIPanelDataPtr data) {
    UiPanel::Initialize(data);
    UpdatePanel(std::move(data));
}

void TransactPanel::UpdatePanel(Tolmo::UI::UIPanelDataPtr data) {
    UiPanel::UpdatePanel(std::move(data));
    GetTransform().SetAsLastSibling();
    const bool open = IsOpen();
    m_lastTrigger = open ? kOpenTrigger : kCloseTrigger;
    // The transition's end, reached at once while the panel has no animation.
    m_isShow = !open;
    // Raised last, so a handler reading IsShow() or LastTrigger() sees the new state.
    if (open) {
        m_eventOpenAnimationFinished.Invoke(*this);
    } else {
        m_eventCloseAnimationFinished.Invoke(*this);
    }
}

}  // namespace Content::VaultrunContent
