// The full-screen transition between scenes: it closes over the picture and opens again. Without
// animations yet, a change of data finishes its transition at once.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelData.h"

namespace Content::VaultrunContent {

class TransactData : public Tolmo::UI::UIPanelData {
public:
    bool IsOpen = false;

    // "[TransactData IsOpen=True]"
    std::string ToString() const;
};

class TransactPanel : public Tolmo::UI::UiPanel<TransactData> {
public:
    static constexpr std::string_view kFullTypeName = "Content.VaultrunContent.Prefabs.Transact.Transact.TransactPanel";
    static constexpr const char* kOpenTrigger = "Open";
    static constexpr const char* kCloseTrigger = "Close";

    void Initialize(Tolmo::UI::UIPanelDataPtr data) override;
    void UpdatePanel(Tolmo::UI::UIPanelDataPtr data) override;

    // The transition covers the screen.
    bool IsShow() const { return m_isShow; }
    bool IsOpen() const { return Data() && Data()->IsOpen; }
    // Asked for since it was shown: "Open" or "Close".
    const std::string& LastTrigger() const { return m_lastTrigger; }

    platform::engine::EventSink<TransactPanel&> EventOpenAnimationFinished() {
        return m_eventOpenAnimationFinished.Sink();
    }
    platform::engine::EventSink<TransactPanel&> EventCloseAnimationFinished() {
        return m_eventCloseAnimationFinished.Sink();
    }

private:
    bool m_isShow = false;
    std::string m_lastTrigger;
    platform::engine::Event<TransactPanel&> m_eventOpenAnimationFinished;
    platform::engine::Event<TransactPanel&> m_eventCloseAnimationFinished;
};

}  // namespace Content::VaultrunContent
