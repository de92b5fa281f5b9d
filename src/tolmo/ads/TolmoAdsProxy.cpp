/*
 * Puts a guard in front of the wrapped ad system's rewarded videos. An accepted request sets
 * m_isUnderShowing and is forwarded with wrapped callbacks; the closed, success and error wrappers
 * clear the flag and stamp the time, which the next check reads.
 */
#include "tolmo/ads/TolmoAdsProxy.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/l10n/LocalizationManager.h"
#include "tolmo/ads/AbstractAdManager.h"

namespace Tolmo::Ads {

namespace {
float RealtimeSinceStartup() {
    return static_cast<float>(platform::engine::Engine::Require().RealtimeSinceStartup());
}
}  // namespace

TolmoAdsProxy::TolmoAdsProxy(IAds& ads, platform::di::DiContainer& container) : m_ads(ads), m_container(container) {}

TolmoAdsProxy::CantShowReason TolmoAdsProxy::GetCantShowReason() const {
    if (m_isUnderShowing) return CantShowReason::UnderShowing;
    if (!m_ads.IsRewardedVideoAvailable()) return CantShowReason::NotAvailable;
    // If the last video ended at 10.0, requests are refused up to and including 10.5.
    if (RealtimeSinceStartup() <= m_lastShowingTime + kRewardedCooldownSeconds) return CantShowReason::Timer;
    return CantShowReason::None;
}

void TolmoAdsProxy::TryShowRewardedVideo(Action onClosed, Action onFinished, Action onFinishedSuccess,
                                         ErrorAction onError, const std::string& placement) {
    const CantShowReason reason = GetCantShowReason();
    // Only this refusal is reported and shown to the player; the other two just give the caller
    // "-1".
    if (reason == CantShowReason::NotAvailable) {
        AbstractAdManager::OnAdFailedEvent(m_container.Resolve<Analytics::IAnalytics>(), "ad_rewarded_fail",
                                           "RewardedVideo is not ready", placement);
        ShowTryAgainNotification();
    }
    if (reason != CantShowReason::None) {
        if (onError) onError("-1");
        return;
    }
    // Set before forwarding, because the ad system may answer within the call, as NoAds does; set
    // afterwards, the flag would stay on.
    m_isUnderShowing = true;
    // onFinished is passed on unwrapped, so it does not end the showing.
    m_ads.TryShowRewardedVideo(
        [this, onClosed] {
            OnVideoEnded();
            if (onClosed) onClosed();
        },
        onFinished,
        [this, onFinishedSuccess] {
            OnVideoEnded();
            if (onFinishedSuccess) onFinishedSuccess();
        },
        [this, onError](const std::string& code) {
            OnVideoEnded();
            if (onError) onError(code);
        },
        placement);
}

// Runs for the close and again for the success callback, so the later one sets the time.
void TolmoAdsProxy::OnVideoEnded() {
    m_isUnderShowing = false;
    m_lastShowingTime = RealtimeSinceStartup();
}

// Resolved when needed rather than at construction: the proxy is made while the container is still being
// built.
void TolmoAdsProxy::ShowTryAgainNotification() {
    std::string message = kTryAgainFallback;
    std::string translated;
    if (platform::l10n::LocalizationManager::Instance().TryGetTranslation(kTryAgainTerm, translated)) {
        message = translated;
    }
    m_container.Resolve<NotificationPresenter>().Show(message);
}

}  // namespace Tolmo::Ads
