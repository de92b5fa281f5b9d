/*
 * Decides whether an advert may be shown, and turns the SDK's callbacks into game callbacks,
 * events and analytics. Inject has to run first, because the configuration, analytics and store
 * are null pointers until then. A show request stores the placement, and for a rewarded video its
 * callbacks, which the later SDK callbacks read back. The closed and rewarded callbacks meet
 * through two flags, so whichever comes second pays out. Two unscaled timers drive the
 * interstitial cooldown and the load retries.
 */
#include "tolmo/ads/AbstractAdManager.h"

#include <stdexcept>

#include "platform/di/DiContainer.h"
#include "platform/engine/Log.h"
#include "platform/rx/FrameStreams.h"

namespace Tolmo::Ads {

using Analytics::AnalyticsEvent;
using Analytics::AnalyticsType;
using platform::engine::Log;
using platform::rx::TimeMode;

void AbstractAdManager::Inject(platform::di::DiContainer& container) {
    m_adsConfig = &container.Resolve<AbstractAdConfig>();
    m_analytics = &container.Resolve<Analytics::IAnalytics>();
    m_store = &container.Resolve<platform::store::IKeyValueStore>();
}

namespace {
// Turns use before Inject into a logic_error instead of a null dereference.
template <class T>
T& Injected(T* dependency) {
    if (!dependency) throw std::logic_error("an ad manager was used before the container injected it");
    return *dependency;
}
}  // namespace

const AbstractAdConfig& AbstractAdManager::AdsConfig() const {
    return Injected(m_adsConfig);
}

Analytics::IAnalytics& AbstractAdManager::AnalyticsService() const {
    return Injected(m_analytics);
}

// A key that was never stored reads as 0, so adverts are on by default; a stored 1 turns them off.
bool AbstractAdManager::HasAds() const {
    return Injected(m_store).GetInt(kNoAdsKey, 0) == 0;
}

// Static, with analytics passed in, so that TolmoAdsProxy can report a request it refused itself.
void AbstractAdManager::OnAdFailedEvent(Analytics::IAnalytics& analytics, const std::string& eventName,
                                        const std::string& errorCode, const std::string& placement) {
    AnalyticsEvent failed(eventName);
    failed.AddParameter("fail_reason", errorCode);
    if (!placement.empty()) failed.AddParameter("placement", placement);
    analytics.CustomEvent(failed, AnalyticsType::Default, true);
}

void AbstractAdManager::OnAdFailedEvent(const std::string& eventName, const std::string& errorCode,
                                        const std::string& placement) {
    OnAdFailedEvent(AnalyticsService(), eventName, errorCode, placement);
}

void AbstractAdManager::SendPlacementEvent(const std::string& eventName, const std::string& placement) {
    AnalyticsEvent event(eventName);
    if (!placement.empty()) event.AddParameter("placement", placement);
    AnalyticsService().CustomEvent(event, AnalyticsType::Default, true);
}

void AbstractAdManager::CallAndClear(Action& action) {
    // Cleared before the call: the callback may start the next video, which stores new callbacks.
    Action call = std::move(action);
    // A moved-from std::function is left in an unspecified state, so only this assignment
    // guarantees that a second call finds nothing to run.
    action = nullptr;
    if (call) call();
}

// ---- Rewarded videos ----

void AbstractAdManager::TryShowRewardedVideo(Action onClosed, Action onFinished, Action onFinishedSuccess,
                                             ErrorAction onError, const std::string& placement) {
    // The debug switch grants the reward at once, without a readiness check, events or analytics.
    // The order here is success, finished, closed; a real video that is rewarded before it closes
    // gives finished, closed, success.
    if (m_isSkipRewardedVideo) {
        Log::Warning("WARNING: Rewarded ad skipped. Switch it off in the in-game debug console (Ads).");
        if (onFinishedSuccess) onFinishedSuccess();
        if (onFinished) onFinished();
        if (onClosed) onClosed();
        return;
    }
    // Refused before anything is stored, so m_placement and the callbacks of an earlier video stay
    // as they were.
    if (!IsRewardedVideoReady()) {
        if (onError) onError("-1");
        OnAdFailedEvent("ad_rewarded_fail", "RewardedVideo is not ready", placement);
        return;
    }
    // Stored before the SDK is asked to show, since its callbacks read these members. Leftovers of
    // an earlier video, such as the success callback of a cancelled one, are overwritten here.
    m_placement = placement;
    m_onRewardedVideoAdClosedCommonAction = std::move(onClosed);
    m_onRewardedVideoAdFinishedCommonAction = std::move(onFinished);
    m_onRewardedVideoAdFinishedSuccessAction = std::move(onFinishedSuccess);
    m_onRewardedVideoAdErrorAction = std::move(onError);
    SendPlacementEvent("ad_rewarded_start", placement);
    ShowRewardedVideo();
}

void AbstractAdManager::RewardedVideoAvailabilityChangedEvent(bool isAvailable) {
    m_eventRewardedVideoAvailabilityChanged.Invoke(isAvailable);
}

void AbstractAdManager::RewardedVideoAdOpenedEvent() {
    m_eventRewardedVideoAdStarted.Invoke();
    // The flags are reset on opening, not on request, so they describe the video now on screen.
    m_rewardedVideoAdClosed = false;
    m_rewardedVideoAdRewarded = false;
}

void AbstractAdManager::RewardedVideoAdClickedEvent() {
    m_eventRewardedVideoAdClicked.Invoke();
}

void AbstractAdManager::PayOutRewardedVideo() {
    SendPlacementEvent("ad_rewarded_show", m_placement);
    CallAndClear(m_onRewardedVideoAdFinishedSuccessAction);
    m_eventRewardedVideoAdRewarded.Invoke();
}

void AbstractAdManager::RewardedVideoAdRewardedEvent() {
    m_rewardedVideoAdRewarded = true;
    CallAndClear(m_onRewardedVideoAdFinishedCommonAction);
    // The reward came after the close: the close could not pay out, so this does.
    if (m_rewardedVideoAdClosed) PayOutRewardedVideo();
}

void AbstractAdManager::RewardedVideoAdClosedEvent() {
    m_rewardedVideoAdClosed = true;
    // A rewarded video also holds back interstitials, so one does not follow it directly.
    StartInterstitialCooldown();
    CallAndClear(m_onRewardedVideoAdClosedCommonAction);
    m_eventRewardedVideoAdClosed.Invoke();
    if (m_rewardedVideoAdRewarded) {
        PayOutRewardedVideo();
    } else {
        // No reward so far. If it arrives later, RewardedVideoAdRewardedEvent still pays out, and
        // this video then has both a cancel and a show event.
        SendPlacementEvent("ad_rewarded_cancel", m_placement);
        m_eventRewardedVideoAdCanceled.Invoke();
    }
}

void AbstractAdManager::RewardedVideoAdShowFailedEvent(const std::string& errorCode) {
    OnAdFailedEvent("ad_rewarded_fail", errorCode, m_placement);
    // Same move, clear and call as CallAndClear, which cannot be used because this callback takes
    // the error code.
    ErrorAction onError = std::move(m_onRewardedVideoAdErrorAction);
    m_onRewardedVideoAdErrorAction = nullptr;
    if (onError) onError(errorCode);
    m_eventRewardedVideoAdShowFailed.Invoke();
}

// ---- Interstitials ----

bool AbstractAdManager::ShowInterstitial(const std::string& placement) {
    if (m_isSkipInterstitial) {
        Log::Warning("WARNING: Interstitial skipped. Switch it off in the in-game debug console (Ads).");
        return false;
    }
    // Checked before readiness, so a request during the cooldown sends no failure event.
    if (m_isInterstitialCooldown) {
        Log::Info("Interstitial Cooldown");
        return false;
    }
    // Read once, so both decisions below rest on the same answer. Not ready is reported as a
    // failure even when adverts were bought away.
    const bool ready = IsInterstitialReady();
    if (HasAds() && ready) {
        m_placement = placement;
        SendPlacementEvent("ad_interstitial_start", placement);
        ShowInterstitial();
        return true;
    }
    // Ready but adverts were bought away: nothing to report.
    if (ready) return false;
    Log::Info("!IsInterstitialReady()");
    OnAdFailedEvent("ad_interstitial_fail", "Interstitial is not ready", placement);
    return false;
}

void AbstractAdManager::InterstitialAdClosedEvent() {
    // The cooldown counts from the close, not from the start of the advert. A failed show starts
    // none.
    StartInterstitialCooldown();
    SendPlacementEvent("ad_interstitial_show", m_placement);
    m_eventInterstitialAdClosed.Invoke();
    LoadInterstitial();
}

void AbstractAdManager::InterstitialAdShowFailedEvent(const std::string& errorCode) {
    OnAdFailedEvent("ad_interstitial_fail", errorCode, m_placement);
    m_eventInterstitialAdShowFailed.Invoke();
    LoadInterstitial();
}

void AbstractAdManager::InterstitialAdLoadFailedEvent() {
    m_eventInterstitialAdLoadFailed.Invoke();
    // With the default limit of 100, the first failure finds 0 attempts and schedules a reload. If
    // every reload fails, the 101st failure finds 100 and stops. InterstitialAdReadyEvent sets the
    // count back to 0.
    if (m_interstitialReloadAttempts >= AdsConfig().IntersitialReloadMaxAttempts()) {
        Log::Info("Max interstitial reload attempts reached");
        return;
    }
    // Drops a retry still pending, so two failures close together lead to one reload, not two.
    m_interReload.Dispose();
    m_interReload =
        platform::rx::Timer(AdsConfig().InterstitialReloadTimeoutSec(), TimeMode::Unscaled).Subscribe([this](int64_t) {
            ++m_interstitialReloadAttempts;
            LoadInterstitial();
        });
}

void AbstractAdManager::StartInterstitialCooldown() {
    m_isInterstitialCooldown = true;
    // A restart replaces the running timer. With 30 seconds, a cooldown started at 0 and again at
    // 20 ends at 50; without this, the first timer would end it at 30.
    m_interCooldown.Dispose();
    m_interCooldown =
        platform::rx::Timer(AdsConfig().InterstitialTimeout(), TimeMode::Unscaled).Subscribe([this](int64_t) {
            m_isInterstitialCooldown = false;
        });
}

void AbstractAdManager::StopInterstitialCooldown() {
    m_isInterstitialCooldown = false;
    // The timer goes too, so it cannot fire after the cooldown has been lifted.
    m_interCooldown.Dispose();
}

// ---- Banner ----

void AbstractAdManager::DisplayBanner() {
    if (HasAds() && m_isBannerLoaded) {
        ShowBanner();
    } else {
        LoadBanner();
    }
}

// The empty placement keeps that parameter out of the event. Unlike interstitials, no retry is
// scheduled here.
void AbstractAdManager::BannerAdLoadFailedEvent(const std::string& errorCode) {
    OnAdFailedEvent("ad_banner_fail", errorCode, {});
}

}  // namespace Tolmo::Ads
