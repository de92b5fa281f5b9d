/*
 * Drives a panel between initialisation, showing, hiding and release. Each phase moves the
 * subscription stage, which is the key under which subscriptions are kept and later freed. Showing
 * and hiding share one animation routine, which settles the panel state only when it finishes. A
 * panel must be injected before it is shown or hidden.
 */
#include "tolmo/ui/UIPanel.h"

#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Time.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/UISignals.h"

namespace Tolmo::UI {

using platform::engine::NextFrame;
using platform::engine::Routine;

namespace {
std::string NotInjected(const UIPanel& panel) {
    return "panel " + panel.PanelId() + " used before it was injected";
}
}  // namespace

void UIPanel::Inject(platform::di::DiContainer& container) {
    // Taken before OnInject so a derived panel can already use Manager() and Signals() there.
    m_uiManager = &container.Resolve<UIManager>();
    OnInject(container);
}

void UIPanel::Initialize(UIPanelDataPtr data) {
    m_stage = SubscriptionStage::Inactive;
    m_baseData = std::move(data);
}

void UIPanel::UpdatePanel(UIPanelDataPtr data) {
    m_baseData = std::move(data);
}

void UIPanel::DeInitialize() {
    m_baseData.reset();
    // Subscriptions made before the first show or after a hide carry the Inactive key and last
    // until here.
    m_subscribers.FreeSubscribers(SubscriptionStage::Inactive);
    m_stage = SubscriptionStage::None;
}

void UIPanel::ShowPanel(bool showInstance) {
    ENGINE_CHECK(m_uiManager, NotInjected(*this));
    m_stage = SubscriptionStage::Show;
    // Set before StartAnimation, which on an inactive object writes the final state at once; the
    // other order would leave the panel at Showing.
    m_state = PanelState::Showing;
    StartAnimation(true, showInstance, PanelState::Show);
    // The manager may be gone already at the end of a world.
    if (auto* signals = Signals()) signals->TryFire(ShowPanelSignal{this});
}

void UIPanel::HidePanel(bool hideInstance) {
    ENGINE_CHECK(m_uiManager, NotInjected(*this));
    m_state = PanelState::Hiding;
    StartAnimation(false, hideInstance, PanelState::Hide);
    // Show subscriptions end as the hide begins, not when its animation ends.
    m_subscribers.FreeSubscribers(SubscriptionStage::Show);
    m_stage = SubscriptionStage::Inactive;
    if (auto* signals = Signals()) signals->TryFire(HidePanelSignal{this});
}

platform::di::SignalBus* UIPanel::Signals() const {
    UIManager* manager = m_uiManager.Get();
    return manager ? manager->Signals() : nullptr;
}

void UIPanel::InvokeHidePanel() {
    ENGINE_CHECK(m_uiManager, NotInjected(*this));
    m_uiManager->HidePanel(m_panelId);
}

void UIPanel::StartAnimation(bool show, bool instant, PanelState finalState) {
    // A routine left running would later write its own final state over that of the new direction.
    if (m_animation.IsRunning()) StopRoutine(m_animation);
    m_animation = {};
    if (!GetGameObject().ActiveInHierarchy()) {
        // Routines do not run on an inactive object: the panel animators there cannot play either.
        m_state = finalState;
        return;
    }
    m_animation = StartRoutine(Animate(show, instant, finalState));
}

bool UIPanel::AnyNotIn(bool show) const {
    for (const auto& animator : m_animators) {
        if (show ? !animator.IsShow() : !animator.IsHide()) return true;
    }
    return false;
}

Routine UIPanel::Animate(bool show, bool instant, PanelState finalState) {
    double elapsed = 0;
    std::vector<size_t> waiting;
    for (size_t i = 0; i < m_animators.size(); ++i) waiting.push_back(i);
    while (!waiting.empty()) {
        for (auto it = waiting.begin(); it != waiting.end();) {
            UIPanelAnimator& animator = m_animators[*it];
            // Delays run from the start of the routine, in parallel. With delays 0 and 0.25 and
            // frames of 0.1 s, the first plays on the first pass and the second on the fourth,
            // when elapsed reaches 0.3.
            const float delay = show ? animator.ShowConfig().Delay() : animator.HideConfig().Delay();
            if (delay > elapsed) {
                ++it;
                continue;
            }
            if (show) {
                animator.PlayShow(instant);
            } else {
                animator.PlayHide(instant);
            }
            it = waiting.erase(it);
        }
        co_await NextFrame{};
        elapsed += platform::engine::Time::DeltaTime();
    }
    while (AnyNotIn(show)) co_await NextFrame{};
    m_state = finalState;
}

}  // namespace Tolmo::UI
