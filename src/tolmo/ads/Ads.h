// The advertising interface the game uses (interstitials, rewarded videos, banner), the signal an ad
// system raises when it is ready, and the stand-in bound until a real ad manager is installed.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"
#include "tolmo/analytics/Analytics.h"

namespace Tolmo::Ads {

using Action = std::function<void()>;
using ErrorAction = std::function<void(const std::string& errorCode)>;

class IAds {
public:
    virtual ~IAds() = default;

    virtual platform::engine::Event<bool>& EventRewardedVideoAvailabilityChanged() = 0;
    virtual platform::engine::Event<>& EventRewardedVideoAdShowFailed() = 0;
    virtual platform::engine::Event<>& EventRewardedVideoAdRequested() = 0;
    virtual platform::engine::Event<>& EventRewardedVideoAdStarted() = 0;
    virtual platform::engine::Event<>& EventRewardedVideoAdRewarded() = 0;
    virtual platform::engine::Event<>& EventRewardedVideoAdClicked() = 0;
    virtual platform::engine::Event<>& EventRewardedVideoAdCanceled() = 0;
    virtual platform::engine::Event<>& EventRewardedVideoAdClosed() = 0;
    virtual platform::engine::Event<>& EventInterstitialAdRequested() = 0;
    virtual platform::engine::Event<>& EventInterstitialAdClicked() = 0;
    virtual platform::engine::Event<>& EventInterstitialAdClosed() = 0;
    virtual platform::engine::Event<>& EventInterstitialAdShowFailed() = 0;
    virtual platform::engine::Event<>& EventBannerAdClicked() = 0;

    virtual bool IsSkipRewardedVideo() const = 0;
    virtual void SetIsSkipRewardedVideo(bool skip) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual bool IsSkipInterstitial() const = 0;
    virtual void SetIsSkipInterstitial(bool skip) = 0;
    virtual bool IsInterstitialAvailable() const = 0;

    virtual void TryShowRewardedVideo(Action onClosed, Action onFinished, Action onFinishedSuccess, ErrorAction onError,
                                      const std::string& placement) = 0;
    // Whether an interstitial is being shown.
    virtual bool ShowInterstitial(const std::string& placement = {}) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ClearInterstitialTimer() = 0;
    virtual void StopInterstitialCooldown() = 0;
    virtual void OnShareAdsDataValueSet(Analytics::AnalyticsStatus status) = 0;
};

// Raised by an ad system once it has started (carries its name).
struct AdsInitedSignal {
    std::string AdName;
};

// Base of the ad systems that own their events (rather than forwarding another's).
class AdsWithOwnEvents : public IAds {
public:
    platform::engine::Event<bool>& EventRewardedVideoAvailabilityChanged() override { return m_availability; }
    platform::engine::Event<>& EventRewardedVideoAdShowFailed() override { return m_events[0]; }
    platform::engine::Event<>& EventRewardedVideoAdRequested() override { return m_events[1]; }
    platform::engine::Event<>& EventRewardedVideoAdStarted() override { return m_events[2]; }
    platform::engine::Event<>& EventRewardedVideoAdRewarded() override { return m_events[3]; }
    platform::engine::Event<>& EventRewardedVideoAdClicked() override { return m_events[4]; }
    platform::engine::Event<>& EventRewardedVideoAdCanceled() override { return m_events[5]; }
    platform::engine::Event<>& EventRewardedVideoAdClosed() override { return m_events[6]; }
    platform::engine::Event<>& EventInterstitialAdRequested() override { return m_events[7]; }
    platform::engine::Event<>& EventInterstitialAdClicked() override { return m_events[8]; }
    platform::engine::Event<>& EventInterstitialAdClosed() override { return m_events[9]; }
    platform::engine::Event<>& EventInterstitialAdShowFailed() override { return m_events[10]; }
    platform::engine::Event<>& EventBannerAdClicked() override { return m_events[11]; }

private:
    platform::engine::Event<bool> m_availability;
    platform::engine::Event<> m_events[12];
};

// Bound by the core installation until an ad manager replaces it: it has nothing to show. A rewarded
// video request fails at once with "no_ads" so callers never wait for a reward that cannot come.
class NoAds final : public AdsWithOwnEvents {
public:
    bool IsSkipRewardedVideo() const override { return m_skipRewarded; }
    void SetIsSkipRewardedVideo(bool skip) override { m_skipRewarded = skip; }
    bool IsRewardedVideoAvailable() const override { return false; }
    bool IsSkipInterstitial() const override { return m_skipInterstitial; }
    void SetIsSkipInterstitial(bool skip) override { m_skipInterstitial = skip; }
    bool IsInterstitialAvailable() const override { return false; }

    void TryShowRewardedVideo(Action, Action, Action, ErrorAction onError, const std::string&) override {
        if (onError) onError("no_ads");
    }
    bool ShowInterstitial(const std::string& = {}) override { return false; }
    void DisplayBanner() override {}
    void HideBanner() override {}
    void ClearInterstitialTimer() override {}
    void StopInterstitialCooldown() override {}
    void OnShareAdsDataValueSet(Analytics::AnalyticsStatus) override {}

private:
    bool m_skipRewarded = false;
    bool m_skipInterstitial = false;
};

}  // namespace Tolmo::Ads
