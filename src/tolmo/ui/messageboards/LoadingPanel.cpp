/*
 * Runs the loading screen as a timed sequence. ShowPanel makes the background transparent,
 * switches the spinner off and notes the time; Tick then reveals the visual after the delay and,
 * once it has stayed long enough, sets m_canHide. A load that ends within the delay never shows
 * the visual, and on a new panel m_canHide is still true then.
 */
#include "tolmo/ui/messageboards/LoadingPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

namespace Meta::UI::MessageBoards {

using platform::engine::Time;
using Tolmo::UI::PanelState;

namespace {
void SetAlpha(platform::engine::Image& image, float alpha) {
    platform::engine::Color color = image.Color();
    color.a = alpha;
    image.SetColor(color);
}
}  // namespace

void LoadingPanel::ShowPanel(bool showInstance) {
    UIPanel::ShowPanel(showInstance);
    if (m_loadingTransform) m_loadingTransform->GetGameObject().SetActive(false);
    if (m_bgImage) SetAlpha(*m_bgImage, 0);
    m_panelStartTime = Time::Now();
}

void LoadingPanel::Tick() {
    if (State() != PanelState::Show && State() != PanelState::Showing) return;
    const double now = Time::Now();
    if (!m_showLoading) {
        // With both defaults at 0.5, a panel shown at 10.0 reveals its visual on the first tick
        // from 10.5; if that tick falls at 10.52, hiding is allowed from 11.02.
        if (now - m_panelStartTime >= m_delayBeforeShow) ShowVisual();
        return;
    }
    if (!m_canHide.Value() && now - m_visualStartTime >= m_minShowLoadingDuration) m_canHide.SetValue(true);
}

void LoadingPanel::ShowVisual() {
    if (m_bgImage) platform::tween::TweenFade(*m_bgImage, 1.0f, SHOW_ANIM_DURATION_SEC);
    m_announce = StartRoutine(AnnounceVisual());
    if (m_loadingTransform) {
        m_loadingTransform->GetGameObject().SetActive(true);
        platform::tween::TweenLocalRotate(*m_loadingTransform, {0, 0, -360.0f}, 2.0f,
                                          platform::tween::RotateMode::LocalAxisAdd)
            .SetEase(platform::tween::Ease::Linear)
            .SetLoops(-1, platform::tween::LoopType::Restart);
    }
    m_visualStartTime = Time::Now();
    m_canHide.SetValue(false);
    m_showLoading = true;
}

platform::engine::Routine LoadingPanel::AnnounceVisual() {
    // Half of 0.2 seconds, so listeners are told 0.1 seconds into the fade.
    co_await platform::engine::Seconds{SHOW_ANIM_DURATION_SEC / 2};
    m_visualAnnounced = true;
    m_triggerVisual.Invoke(true);
}

void LoadingPanel::HidePanel(bool hideInstance) {
    // The rotation loops without end, so it has to be killed explicitly.
    if (m_loadingTransform) platform::tween::Tweens::Kill(m_loadingTransform.Get());
    // Stops a pending announcement from firing after the panel has begun to hide.
    if (m_announce.IsRunning()) StopRoutine(m_announce);
    // Only a visual that was announced is taken back, so listeners hear show and hide in pairs; before the
    // base hide, whose hide signal ends the listeners' subscription.
    if (m_showLoading && m_visualAnnounced) {
        m_visualAnnounced = false;
        m_triggerVisual.Invoke(false);
    }
    UIPanel::HidePanel(hideInstance);
}

}  // namespace Meta::UI::MessageBoards
