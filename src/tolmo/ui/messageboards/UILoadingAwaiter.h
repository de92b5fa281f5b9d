// Lets operations wait until the loading panel may go, and tells them when its visual appears and goes.
#pragma once

#include <functional>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/ui/UIFwd.h"
#include "tolmo/util/SubscribersContainer.h"

namespace Tolmo::UI {

class UILoadingAwaiter {
public:
    explicit UILoadingAwaiter(platform::di::DiContainer& container);

    platform::engine::EventSink<> LoadingVisualShow() { return m_loadingVisualShow.Sink(); }
    platform::engine::EventSink<> LoadingVisualHide() { return m_loadingVisualHide.Sink(); }

    // At once when no loading panel is shown or it may hide already; else when it may, in the order asked.
    void Wait(std::function<void()> callback);

    Meta::UI::MessageBoards::LoadingPanel* Panel() const { return m_panel.Get(); }

private:
    void OnCanHide();
    // Drops the panel, its subscriptions and answers the waiting callbacks.
    void Forget();

    platform::engine::Event<> m_loadingVisualShow;
    platform::engine::Event<> m_loadingVisualHide;
    std::vector<std::function<void()>> m_waiting;
    platform::engine::Ref<Meta::UI::MessageBoards::LoadingPanel> m_panel;
    bool m_subscribed = false;
    // The bus's panel signals for good; the shown panel's visual and the wait on it under their own keys.
    enum class Hold { Visual, CanHide };
    Tolmo::Util::SubscribersContainer m_subscribersContainer;
};

}  // namespace Tolmo::UI
