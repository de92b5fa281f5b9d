/*
 * Follows the loading panel through the bus's show and hide signals and holds callbacks back while
 * that panel may not hide yet. A show signal records the panel and relays its visual event; Wait
 * queues callbacks against it. The queue is released by the panel's CanHide turning true, or by
 * Forget when the panel is hidden or replaced.
 */
#include "tolmo/ui/messageboards/UILoadingAwaiter.h"

#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/rx/Observable.h"
#include "tolmo/ui/UISignals.h"
#include "tolmo/ui/messageboards/LoadingPanel.h"

namespace Tolmo::UI {

using Meta::UI::MessageBoards::LoadingPanel;

UILoadingAwaiter::UILoadingAwaiter(platform::di::DiContainer& container) {
    auto& signals = container.Resolve<platform::di::SignalBus>();
    m_subscribersContainer.Add(signals.Subscribe<ShowPanelSignal>([this](const ShowPanelSignal& signal) {
        auto* panel = dynamic_cast<LoadingPanel*>(signal.Panel);
        if (!panel) return;
        // Waits on the earlier panel would never be answered once it is forgotten.
        Forget();
        m_panel = panel;
        m_subscribersContainer.Subscribe(
            panel->TriggerVisual(),
            [this](bool shown) {
                if (shown) {
                    m_loadingVisualShow.Invoke();
                } else {
                    m_loadingVisualHide.Invoke();
                }
            },
            Hold::Visual);
    }));
    m_subscribersContainer.Add(signals.Subscribe<HidePanelSignal>([this](const HidePanelSignal& signal) {
        auto* panel = dynamic_cast<LoadingPanel*>(signal.Panel);
        // A late hide of a replaced panel is ignored: if B has taken over from A, A's signal must
        // not release those waiting on B.
        if (!panel || panel != m_panel.Get()) return;
        Forget();
    }));
}

void UILoadingAwaiter::Forget() {
    m_subscribersContainer.FreeSubscribers(Hold::Visual);
    // Cleared before the callbacks run, so one that calls Wait again finds no panel and is
    // answered at once.
    m_panel.Reset();
    // The panel that kept the waiters goes: nothing holds them back any more.
    if (m_subscribed) OnCanHide();
}

void UILoadingAwaiter::Wait(std::function<void()> callback) {
    LoadingPanel* panel = m_panel.Get();
    if (!panel || panel->CanHide().Value()) {
        if (callback) callback();
        return;
    }
    m_waiting.push_back(std::move(callback));
    // One CanHide subscription serves the whole queue; a second waiter only joins the list.
    if (m_subscribed) return;
    m_subscribed = true;
    m_subscribersContainer.Subscribe(
        panel->CanHide().AsObservable().Where([](bool canHide) { return canHide; }), [this](bool) { OnCanHide(); },
        Hold::CanHide);
}

void UILoadingAwaiter::OnCanHide() {
    // Moved out first because a callback may call Wait and append to m_waiting, which would
    // invalidate a loop over it.
    std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    m_subscribed = false;
    m_subscribersContainer.FreeSubscribers(Hold::CanHide);
    for (auto& callback : waiting) {
        if (callback) callback();
    }
}

}  // namespace Tolmo::UI
