/*
 * Starts all widget queues of the panel side by side and chains the widgets within each through
 * their IsShowed values. ShowQueue drops the widgets that lack data, subscribes each remaining one
 * to its predecessor and shows the first. The subscriptions live in m_subscribers under the
 * predecessor's key, so a chain frees them link by link and HidePanel can free them all at once.
 */
#include "tolmo/result/ResultPanel.h"

#include <memory>
#include <typeindex>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screenshots.h"
#include "tolmo/flow/main/SessionArgs.h"

namespace Tolmo::ResultScreen::UI::Panels {

using Tolmo::UI::UiAnimatedWidget;

// Null means either that the widget needs no data or that its data is absent; ShowQueue tests
// RequiredPanelDataType first to tell the two apart.
Tolmo::UI::UIPanelDataPtr ResultPanel::EntryFor(const UiAnimatedWidget& widget) const {
    const std::type_info* type = widget.RequiredPanelDataType();
    if (!type || !Data()) return nullptr;
    return Data()->Args.GetWidgetArgs(std::type_index(*type));
}

void ResultPanel::ShowPanel(bool showInstance) {
    UiPanel::ShowPanel(showInstance);
    if (m_raysRectTransform) m_raysRectTransform->SetActive(true);
    // Done before the queues subscribe, so these hides cannot move a new chain on.
    HideAllWidgets();
    for (const ResultWidgetQueue& queue : m_resultWidgetQueues) ShowQueue(queue);
    // A front end that takes screenshots keeps one of the result screen with its first widgets up.
    platform::engine::Screenshots::Request("result");
}

void ResultPanel::ShowQueue(const ResultWidgetQueue& queue) {
    std::vector<platform::engine::Ref<UiAnimatedWidget>> widgets;
    for (const auto& widget : queue.ResultWidgetItems()) {
        if (!widget) continue;
        if (widget->RequiredPanelDataType() && !EntryFor(*widget)) continue;
        widgets.push_back(widget);
    }
    if (widgets.empty()) return;
    // For A, B, C, B waits for A and C for B. Had B been dropped for want of data, C would wait
    // for A.
    for (size_t i = 1; i < widgets.size(); ++i) {
        UiAnimatedWidget* previous = widgets[i - 1].Get();
        const Tolmo::Util::SubscriptionKey key(static_cast<const UiAnimatedWidget*>(previous));
        auto delivered = std::make_shared<bool>(false);
        platform::engine::Ref<UiAnimatedWidget> next = widgets[i];
        m_subscribers.Subscribe(
            previous->IsShowed(),
            [this, key, next, delivered](bool shown) {
                // The value on subscription is not a hide.
                if (!std::exchange(*delivered, true)) return;
                if (shown) return;
                m_subscribers.FreeSubscribers(key);
                if (next) ShowOne(*next);
            },
            key);
    }
    for (const auto& widget : widgets) widget->GetGameObject().SetActive(false);
    ShowOne(*widgets.front());
}

void ResultPanel::ShowOne(UiAnimatedWidget& widget) {
    Tolmo::UI::UIPanelDataPtr entry = EntryFor(widget);
    widget.GetGameObject().SetActive(true);
    widget.ShowWidget(std::move(entry), false);
}

void ResultPanel::HideAllWidgets() {
    for (const ResultWidgetQueue& queue : m_resultWidgetQueues) {
        for (const auto& widget : queue.ResultWidgetItems()) {
            if (widget && widget->GetGameObject().ActiveSelf()) widget->HideWidget(true);
        }
    }
}

void ResultPanel::HidePanel(bool hideInstance) {
    // Freed before the widgets are hidden; otherwise each hide would count as a widget's end and
    // bring up the next one.
    m_subscribers.FreeAllSubscribers();
    HideAllWidgets();
    if (m_raysRectTransform) m_raysRectTransform->SetActive(false);
    UiPanel::HidePanel(hideInstance);
}

}  // namespace Tolmo::ResultScreen::UI::Panels
