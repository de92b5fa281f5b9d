// The loading panel: covers the screen while a module loads, stays invisible for a short delay, and once its
// visual (faded-in background and a turning spinner) has appeared keeps it up for a minimum time.
#pragma once

#include <string_view>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/ui/UIPanel.h"

namespace Meta::UI::MessageBoards {

class LoadingPanel : public Tolmo::UI::UIPanel {
public:
    static constexpr std::string_view kFullTypeName = "Meta.UI.MessageBoards.LoadingPanel";
    static constexpr std::string_view kTypeName = "LoadingPanel";
    static constexpr float SHOW_ANIM_DURATION_SEC = 0.2f;

    // Editor-set.
    platform::engine::Ref<platform::engine::Image> m_bgImage;
    platform::engine::Ref<platform::engine::Transform> m_loadingTransform;
    float m_delayBeforeShow = 0.5f;
    float m_minShowLoadingDuration = 0.5f;

    // False while a shown visual has not yet stayed its minimum time.
    const platform::rx::IReadOnlyReactiveProperty<bool>& CanHide() const { return m_canHide; }
    bool ShowLoading() const { return m_showLoading; }
    // True when the visual appears, false when a shown visual goes.
    platform::engine::EventSink<bool> TriggerVisual() { return m_triggerVisual.Sink(); }

    void ShowPanel(bool showInstance) override;
    void Tick() override;
    void HidePanel(bool hideInstance) override;

private:
    void ShowVisual();
    platform::engine::Routine AnnounceVisual();

    double m_panelStartTime = 0;
    double m_visualStartTime = 0;
    bool m_showLoading = false;
    bool m_visualAnnounced = false;
    platform::rx::ReactiveProperty<bool> m_canHide{true};
    platform::engine::Event<bool> m_triggerVisual;
    platform::engine::RoutineHandle m_announce;
};

}  // namespace Meta::UI::MessageBoards
