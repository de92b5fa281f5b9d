// The ads facade every caller gets for IAds: it forwards to the bound ad implementation and guards
// rewarded videos (one at a time, not within half a second of the last one, and not when none is ready,
// which also tells the player to try again).
#pragma once

#include <string>

#include "platform/di/DiFwd.h"
#include "tolmo/ads/Ads.h"

namespace Tolmo::Ads {

// Only TryShowRewardedVideo adds rules; the other IAds calls go straight to the wrapped ad system.
// The event getters hand out that system's own sinks, so a request refused here raises no event.
class TolmoAdsProxy final : public IAds {
public:
    // In real seconds, counted from the end of the last video rather than its start.
    static constexpr float kRewardedCooldownSeconds = 0.5f;
    // Looked up on each refusal; the fallback text below is used when no translation is found.
    static constexpr const char* kTryAgainTerm = "error_try_again_notification";
    static constexpr const char* kTryAgainFallback = "Error, try again";

    // Both arguments are kept as references, so they must outlive the proxy.
    TolmoAdsProxy(IAds& ads, platform::di::DiContainer& container);

    // Gives the unguarded ad system: a rewarded video started through it neither sets
    // IsUnderShowing nor updates LastShowingTime.
    IAds& Ads() const { return m_ads; }
    // True from the moment a request is accepted, which may be before the video opens.
    bool IsUnderShowing() const { return m_isUnderShowing; }
    float LastShowingTime() const { return m_lastShowingTime; }

    platform::engine::EventSink<bool> EventRewardedVideoAvailabilityChanged() override {
        return m_ads.EventRewardedVideoAvailabilityChanged();
    }
    platform::engine::EventSink<> EventRewardedVideoAdShowFailed() override {
        return m_ads.EventRewardedVideoAdShowFailed();
    }
    platform::engine::EventSink<> EventRewardedVideoAdRequested() override {
        return m_ads.EventRewardedVideoAdRequested();
    }
    platform::engine::EventSink<> EventRewardedVideoAdStarted() override { return m_ads.EventRewardedVideoAdStarted(); }
    platform::engine::EventSink<> EventRewardedVideoAdRewarded() override {
        return m_ads.EventRewardedVideoAdRewarded();
    }
    platform::engine::EventSink<> EventRewardedVideoAdClicked() override { return m_ads.EventRewardedVideoAdClicked(); }
    platform::engine::EventSink<> EventRewardedVideoAdCanceled() override {
        return m_ads.EventRewardedVideoAdCanceled();
    }
    platform::engine::EventSink<> EventRewardedVideoAdClosed() override { return m_ads.EventRewardedVideoAdClosed(); }
    platform::engine::EventSink<> EventInterstitialAdRequested() override {
        return m_ads.EventInterstitialAdRequested();
    }
    platform::engine::EventSink<> EventInterstitialAdClicked() override { return m_ads.EventInterstitialAdClicked(); }
    platform::engine::EventSink<> EventInterstitialAdClosed() override { return m_ads.EventInterstitialAdClosed(); }
    platform::engine::EventSink<> EventInterstitialAdShowFailed() override {
        return m_ads.EventInterstitialAdShowFailed();
    }
    platform::engine::EventSink<> EventBannerAdClicked() override { return m_ads.EventBannerAdClicked(); }

    bool IsSkipRewardedVideo() const override { return m_ads.IsSkipRewardedVideo(); }
    void SetIsSkipRewardedVideo(bool skip) override { m_ads.SetIsSkipRewardedVideo(skip); }
    // Tells only whether the wrapped system has a video. It can be true while TryShowRewardedVideo
    // would still refuse because one is showing or the last one has just ended.
    bool IsRewardedVideoAvailable() const override { return m_ads.IsRewardedVideoAvailable(); }
    bool IsSkipInterstitial() const override { return m_ads.IsSkipInterstitial(); }
    void SetIsSkipInterstitial(bool skip) override { m_ads.SetIsSkipInterstitial(skip); }
    bool IsInterstitialAvailable() const override { return m_ads.IsInterstitialAvailable(); }

    // A refused request calls onError with "-1" before returning, and none of the other callbacks.
    void TryShowRewardedVideo(Action onClosed, Action onFinished, Action onFinishedSuccess, ErrorAction onError,
                              const std::string& placement) override;
    // The cooldown and skip switch are left to the wrapped system. The default argument is
    // repeated because defaults follow the static type of the caller's reference, not the
    // override.
    bool ShowInterstitial(const std::string& placement = {}) override { return m_ads.ShowInterstitial(placement); }
    void DisplayBanner() override { m_ads.DisplayBanner(); }
    void HideBanner() override { m_ads.HideBanner(); }
    void ClearInterstitialTimer() override { m_ads.ClearInterstitialTimer(); }
    void StopInterstitialCooldown() override { m_ads.StopInterstitialCooldown(); }
    void OnShareAdsDataValueSet(Analytics::AnalyticsStatus status) override { m_ads.OnShareAdsDataValueSet(status); }

private:
    // The first reason that applies wins, in the order of these values.
    enum class CantShowReason { None = 0, UnderShowing = 1, NotAvailable = 2, Timer = 3 };

    CantShowReason GetCantShowReason() const;
    void OnVideoEnded();
    void ShowTryAgainNotification();

    IAds& m_ads;
    platform::di::DiContainer& m_container;
    // Cleared only by OnVideoEnded, so an accepted video must end in its closed, success or error
    // callback before another can start.
    bool m_isUnderShowing = false;
    // Seconds since startup. With -1 the limit is -1 + 0.5 = -0.5, so the first video passes the
    // timer even at time 0.
    float m_lastShowingTime = -1;
};

}  // namespace Tolmo::Ads
