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

// The contract between game code and whichever ad system is bound. Callers subscribe through the
// sinks and ask for ads through the methods. AdsWithOwnEvents implements the sinks with events it
// owns, while TolmoAdsProxy passes on the sinks of the object it wraps.
class IAds {
public:
    virtual ~IAds() = default;

    // The one sink that carries an argument; the others only say that something happened.
    virtual platform::engine::EventSink<bool> EventRewardedVideoAvailabilityChanged() = 0;
    virtual platform::engine::EventSink<> EventRewardedVideoAdShowFailed() = 0;
    virtual platform::engine::EventSink<> EventRewardedVideoAdRequested() = 0;
    virtual platform::engine::EventSink<> EventRewardedVideoAdStarted() = 0;
    virtual platform::engine::EventSink<> EventRewardedVideoAdRewarded() = 0;
    virtual platform::engine::EventSink<> EventRewardedVideoAdClicked() = 0;
    virtual platform::engine::EventSink<> EventRewardedVideoAdCanceled() = 0;
    virtual platform::engine::EventSink<> EventRewardedVideoAdClosed() = 0;
    virtual platform::engine::EventSink<> EventInterstitialAdRequested() = 0;
    virtual platform::engine::EventSink<> EventInterstitialAdClicked() = 0;
    virtual platform::engine::EventSink<> EventInterstitialAdClosed() = 0;
    virtual platform::engine::EventSink<> EventInterstitialAdShowFailed() = 0;
    virtual platform::engine::EventSink<> EventBannerAdClicked() = 0;

    // The skip flags are plain state on the interface. What they change is up to the
    // implementation: NoAds stores them and acts on neither.
    virtual bool IsSkipRewardedVideo() const = 0;
    virtual void SetIsSkipRewardedVideo(bool skip) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual bool IsSkipInterstitial() const = 0;
    virtual void SetIsSkipInterstitial(bool skip) = 0;
    virtual bool IsInterstitialAvailable() const = 0;

    // Callbacks may run before this call returns, as NoAds does with onError, so callers must have
    // their state ready first. An implementation has to end each request with onClosed,
    // onFinishedSuccess or onError: TolmoAdsProxy treats those three as the end of a showing and
    // refuses new requests until one arrives. onFinished does not count as an end. Callers may
    // pass empty functions, and the proxy hands onFinished on unchecked, so test it before
    // calling.
    virtual void TryShowRewardedVideo(Action onClosed, Action onFinished, Action onFinishedSuccess, ErrorAction onError,
                                      const std::string& placement) = 0;
    // Whether an interstitial is being shown.
    virtual bool ShowInterstitial(const std::string& placement = {}) = 0;
    // Neither banner call reports a result.
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ClearInterstitialTimer() = 0;
    virtual void StopInterstitialCooldown() = 0;
    // The status has three values; Awaiting is distinct from Disabled, and
    // AnalyticsStatusExtension::IsEnabled counts it as enabled.
    virtual void OnShareAdsDataValueSet(Analytics::AnalyticsStatus status) = 0;
};

// Shows the player a short message (the interface's notification pop-up); the module installation binds it.
struct NotificationPresenter {
    std::function<void(const std::string& message)> Show;
};

// Raised by an ad system once it has started (carries its name).
struct AdsInitedSignal {
    std::string AdName;
};

// Base of the ad systems that own their events (rather than forwarding another's): the ad system raises
// them, everyone else subscribes.
class AdsWithOwnEvents : public IAds {
public:
    // Each override must return the sink of the member with the matching name. The sinks without
    // an argument share one type, so the compiler would not notice two of them being swapped.
    platform::engine::EventSink<bool> EventRewardedVideoAvailabilityChanged() override {
        return m_eventRewardedVideoAvailabilityChanged.Sink();
    }
    platform::engine::EventSink<> EventRewardedVideoAdShowFailed() override {
        return m_eventRewardedVideoAdShowFailed.Sink();
    }
    platform::engine::EventSink<> EventRewardedVideoAdRequested() override {
        return m_eventRewardedVideoAdRequested.Sink();
    }
    platform::engine::EventSink<> EventRewardedVideoAdStarted() override {
        return m_eventRewardedVideoAdStarted.Sink();
    }
    platform::engine::EventSink<> EventRewardedVideoAdRewarded() override {
        return m_eventRewardedVideoAdRewarded.Sink();
    }
    platform::engine::EventSink<> EventRewardedVideoAdClicked() override {
        return m_eventRewardedVideoAdClicked.Sink();
    }
    platform::engine::EventSink<> EventRewardedVideoAdCanceled() override {
        return m_eventRewardedVideoAdCanceled.Sink();
    }
    platform::engine::EventSink<> EventRewardedVideoAdClosed() override { return m_eventRewardedVideoAdClosed.Sink(); }
    platform::engine::EventSink<> EventInterstitialAdRequested() override {
        return m_eventInterstitialAdRequested.Sink();
    }
    platform::engine::EventSink<> EventInterstitialAdClicked() override { return m_eventInterstitialAdClicked.Sink(); }
    platform::engine::EventSink<> EventInterstitialAdClosed() override { return m_eventInterstitialAdClosed.Sink(); }
    platform::engine::EventSink<> EventInterstitialAdShowFailed() override {
        return m_eventInterstitialAdShowFailed.Sink();
    }
    platform::engine::EventSink<> EventBannerAdClicked() override { return m_eventBannerAdClicked.Sink(); }

protected:
    // Protected, so a derived ad system can raise these while outside code reaches them only
    // through the sinks. Subscriptions made through TolmoAdsProxy land here too, since it returns
    // the wrapped object's sinks.
    platform::engine::Event<bool> m_eventRewardedVideoAvailabilityChanged;
    platform::engine::Event<> m_eventRewardedVideoAdShowFailed;
    platform::engine::Event<> m_eventRewardedVideoAdRequested;
    platform::engine::Event<> m_eventRewardedVideoAdStarted;
    platform::engine::Event<> m_eventRewardedVideoAdRewarded;
    platform::engine::Event<> m_eventRewardedVideoAdClicked;
    platform::engine::Event<> m_eventRewardedVideoAdCanceled;
    platform::engine::Event<> m_eventRewardedVideoAdClosed;
    platform::engine::Event<> m_eventInterstitialAdRequested;
    platform::engine::Event<> m_eventInterstitialAdClicked;
    platform::engine::Event<> m_eventInterstitialAdClosed;
    platform::engine::Event<> m_eventInterstitialAdShowFailed;
    platform::engine::Event<> m_eventBannerAdClicked;
};

// Base of the ad systems without an ad network: the skip switches are kept, and interstitials, the banner
// and the consent switch do nothing.
class AdsWithoutNetwork : public AdsWithOwnEvents {
public:
    bool IsSkipRewardedVideo() const override { return m_isSkipRewardedVideo; }
    void SetIsSkipRewardedVideo(bool skip) override { m_isSkipRewardedVideo = skip; }
    bool IsSkipInterstitial() const override { return m_isSkipInterstitial; }
    void SetIsSkipInterstitial(bool skip) override { m_isSkipInterstitial = skip; }

    bool ShowInterstitial(const std::string& = {}) override { return false; }
    void DisplayBanner() override {}
    void HideBanner() override {}
    void ClearInterstitialTimer() override {}
    void StopInterstitialCooldown() override {}
    void OnShareAdsDataValueSet(Analytics::AnalyticsStatus) override {}

private:
    bool m_isSkipRewardedVideo = false;
    bool m_isSkipInterstitial = false;
};

// A stand-in for tests that want no advert at all: it has nothing to show. A rewarded video request
// fails at once with "no_ads" so callers never wait for a reward that cannot come.
class NoAds final : public AdsWithoutNetwork {
public:
    bool IsRewardedVideoAvailable() const override { return false; }
    bool IsInterstitialAvailable() const override { return false; }

    void TryShowRewardedVideo(Action, Action, Action, ErrorAction onError, const std::string&) override {
        if (onError) onError("no_ads");
    }
};

}  // namespace Tolmo::Ads
