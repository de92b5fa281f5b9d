/*
 * Runs the panel that offers a restart after a lost level. The restart buttons lead to
 * OnRestartLevel, which goes through a rewarded advert or straight to RestartLevel, as
 * RestartNeedRv decides; the decline button and the countdown lead to OnReturnToMenu. These ways
 * out share m_left: ShowPanel clears it and the first exit sets it, so a later click, countdown
 * end or advert callback does nothing. Injection has to come before ShowPanel, which checks for
 * it.
 */
#include "tolmo/result/LosePanel.h"

#include <memory>

#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/result/ResultWidgets.h"

namespace Tolmo::ResultScreen::UI::Panels {

void LosePanel::OnInject(platform::di::DiContainer& container) {
    m_ads = &container.Resolve<Tolmo::Ads::IAds>();
    m_analytics = &container.Resolve<Tolmo::Analytics::IAnalytics>();
    m_gameCoreConfig = &container.Resolve<GameCore::Configs::GameCoreConfig>();
    m_levelResult = &container.Resolve<GameCore::Gameplay::ILevelResult>();
}

void LosePanel::Awake() {
    if (m_reviveSmallButton)
        m_reviveSmallClick = m_reviveSmallButton->OnClick().Subscribe([this] { OnRestartLevel(); });
    if (m_reviveDefaultButton) {
        m_reviveDefaultClick = m_reviveDefaultButton->OnClick().Subscribe([this] { OnRestartLevel(); });
    }
    if (m_declineButton) m_declineClick = m_declineButton->OnClick().Subscribe([this] { OnReturnToMenu(); });
}

void LosePanel::Initialize(Tolmo::UI::UIPanelDataPtr data) {
    UiPanel::Initialize(std::move(data));
    // One flag drives both buttons, so exactly one restart button is active: the small one when it
    // is true, the default one when it is false.
    if (m_reviveSmallButton) m_reviveSmallButton->GetGameObject().SetActive(m_isReviveButtonSmall);
    if (m_reviveDefaultButton) m_reviveDefaultButton->GetGameObject().SetActive(!m_isReviveButtonSmall);
}

void LosePanel::SendOffer(const char* eventName) const {
    Tolmo::Analytics::AnalyticsEvent event(eventName);
    event.AddParameter("popup_name", std::string(kPopupName));
    m_analytics->CustomEvent(event, Tolmo::Analytics::AnalyticsType::Default, true);
}

void LosePanel::ShowPanel(bool showInstance) {
    UiPanel::ShowPanel(showInstance);
    ENGINE_CHECK(m_analytics && m_gameCoreConfig, "the lose panel was shown before it was injected");
    m_left = false;
    SendOffer("offer_show_popup");
    if (m_timerWidget) {
        auto timer = std::make_shared<TimerWidgetData>();
        timer->Seconds = m_gameCoreConfig->RetryTimerSeconds();
        // The countdown can end after the panel has gone, so the callback holds a Ref and tests it
        // instead of capturing this.
        platform::engine::Ref<LosePanel> self(this);
        timer->EventTimerFinished = [self](TimerWidget&) {
            if (self) self->OnReturnToMenu();
        };
        m_timerWidget->GetGameObject().SetActive(true);
        m_timerWidget->ShowWidget(timer, false);
    }
}

void LosePanel::HidePanel(bool hideInstance) {
    UiPanel::HidePanel(hideInstance);
    if (m_timerWidget && m_timerWidget->IsShowed().Value()) m_timerWidget->HideWidget(true);
}

void LosePanel::OnRestartLevel() {
    if (m_left) return;
    if (!RestartNeedRv()) {
        RestartLevel();
        return;
    }
    SendOffer("offer_accept_popup");
    platform::engine::Ref<LosePanel> self(this);
    m_ads->TryShowRewardedVideo(
        {}, {},
        [self] {
            // The countdown may have ended while the advert was up; m_left is then true and no
            // restart follows.
            if (self && !self->m_left) self->RestartLevel();
        },
        {}, kPopupName);
}

void LosePanel::RestartLevel() {
    // Set before the hide, so that a click or countdown end arriving from here on returns early.
    m_left = true;
    InvokeHidePanel();
    m_levelResult->OnLevelRestart();
}

void LosePanel::OnReturnToMenu() {
    // The countdown may end as the decline button is pressed: the way on is taken once.
    if (m_left) return;
    m_left = true;
    // RestartPanel answers false here, so leaving it reports no skipped offer.
    if (RestartNeedRv()) SendOffer("offer_skip_popup");
    InvokeHidePanel();
    if (!Data()) return;
    // Held here: what it shows next may replace this panel's data.
    const std::function<void()> next = Data()->EventReturnToMenu;
    if (next) next();
}

}  // namespace Tolmo::ResultScreen::UI::Panels
