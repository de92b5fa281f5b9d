// Lets operations wait until the loading panel may go, and tells them when its visual appears and goes.
#pragma once

#include <functional>
#include <vector>

#include "platform/di/SignalBus.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/rx/Disposable.h"

namespace platform::di {
class DiContainer;
}
namespace Meta::UI::MessageBoards {
class LoadingPanel;
}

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
    platform::engine::Connection m_visual;
    platform::rx::Disposable m_canHide;
    bool m_subscribed = false;
    platform::di::SignalConnection m_shown;
    platform::di::SignalConnection m_hidden;
};

}  // namespace Tolmo::UI
