// The framework's end-of-level panel. It holds queues of widgets; in each queue the widgets show one after
// another, each when the one before it hides, and widgets whose data the session does not carry are left
// out. The chain ignores the value a widget's IsShowed delivers on subscription: a waiting widget shows
// only once, when the one before it hides.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UiAnimatedWidget.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Tolmo::ResultScreen::UI::Panels {

class ResultPanel : public Tolmo::UI::UiPanel<ResultPanelData> {
public:
    static constexpr std::string_view kFullTypeName = "Tolmo.ResultScreen.UI.Panels.ResultPanel";
    static constexpr std::string_view kTypeName = "ResultPanel";

    struct ResultWidgetQueue {
        std::vector<platform::engine::Ref<Tolmo::UI::UiAnimatedWidget>> m_resultWidgetItems;
        const std::vector<platform::engine::Ref<Tolmo::UI::UiAnimatedWidget>>& ResultWidgetItems() const {
            return m_resultWidgetItems;
        }
    };

    // Editor-set.
    platform::engine::Ref<platform::engine::GameObject> m_raysRectTransform;
    std::vector<ResultWidgetQueue> m_resultWidgetQueues;

    void ShowPanel(bool showInstance) override;
    void HidePanel(bool hideInstance) override;

    Tolmo::Util::SubscribersContainer& Subscribers() { return m_subscribers; }

private:
    void ShowQueue(const ResultWidgetQueue& queue);
    void ShowOne(Tolmo::UI::UiAnimatedWidget& widget);
    void HideAllWidgets();
    Tolmo::UI::UIPanelDataPtr EntryFor(const Tolmo::UI::UiAnimatedWidget& widget) const;

    Tolmo::Util::SubscribersContainer m_subscribers;
};

}  // namespace Tolmo::ResultScreen::UI::Panels
