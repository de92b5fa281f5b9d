#include "tolmo/ui/UIPanel.h"

#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/ui/UISignals.h"

namespace Tolmo::UI {

namespace {
std::string NotInjected(const UIPanel& panel) {
    return "panel " + panel.PanelId() + " used before it was injected";
}
}  // namespace

void UIPanel::Inject(platform::di::DiContainer& container) {
    m_uiManager = &container.Resolve<UIManager>();
    m_signalBus = &container.Resolve<platform::di::SignalBus>();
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
    m_subscribers.FreeSubscribers(SubscriptionStage::Inactive);
    m_stage = SubscriptionStage::None;
}

void UIPanel::ShowPanel(bool /*showInstance*/) {
    m_stage = SubscriptionStage::Show;
    m_state = PanelState::Showing;
    m_state = PanelState::Show;
    ENGINE_CHECK(m_signalBus, NotInjected(*this));
    m_signalBus->TryFire(ShowPanelSignal{this});
}

void UIPanel::HidePanel(bool /*hideInstance*/) {
    m_state = PanelState::Hiding;
    m_state = PanelState::Hide;
    m_subscribers.FreeSubscribers(SubscriptionStage::Show);
    m_stage = SubscriptionStage::Inactive;
    ENGINE_CHECK(m_signalBus, NotInjected(*this));
    m_signalBus->TryFire(HidePanelSignal{this});
}

void UIPanel::InvokeHidePanel() {
    ENGINE_CHECK(m_uiManager, NotInjected(*this));
    m_uiManager->HidePanel(m_panelId);
}

}  // namespace Tolmo::UI
