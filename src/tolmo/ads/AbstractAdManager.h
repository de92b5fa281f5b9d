// The rules every ad manager shares, whatever SDK shows the adverts: whether an advert may be shown now,
// the interstitial cooldown and load retries, a rewarded video's bookkeeping from request to reward (in
// either order of the SDK's closed and rewarded callbacks), the analytics event of every advert, the
// stored "no_ads" flag and the debug switches. An adapter derives from it, provides the SDK operations and
// reports the SDK's callbacks through the protected entry points.
#pragma once

#include <string>
#include <string_view>

#include "platform/di/DiFwd.h"
#include "platform/di/Lifecycle.h"
#include "platform/rx/Disposable.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/ads/AbstractAdConfig.h"
#include "tolmo/ads/Ads.h"

namespace Tolmo::Ads {

class AbstractAdManager : public AdsWithOwnEvents,
                          public platform::di::IInitializable,
                          public platform::di::IDisposable {
public:
    static constexpr const char* kNoAdsKey = "no_ads";

    // Resolves the ad configuration, IAnalytics and the key-value store.
    void Inject(platform::di::DiContainer& container);
    void Initialize() override { OnInitialize(); }
    void Dispose() override {}

    virtual std::string AdSystemName() const = 0;
    Analytics::AnalyticsStatus SendStatus() const { return m_sendStatus; }
    // While consent is given or still awaited.
    bool IsShareAdsData() const { return Analytics::AnalyticsStatusExtension::IsEnabled(m_sendStatus); }
    platform::engine::EventSink<> EventInterstitialAdLoadFailed() { return m_eventInterstitialAdLoadFailed.Sink(); }
    // False once a purchase stored a nonzero "no_ads": interstitials and the banner stay away.
    bool HasAds() const;

    // The one builder of failure events: "fail_reason" first, then "placement" when there is one; mask
    // Default, with the default parameters.
    static void OnAdFailedEvent(Analytics::IAnalytics& analytics, const std::string& eventName,
                                const std::string& errorCode, const std::string& placement = {});

    bool IsSkipRewardedVideo() const override { return m_isSkipRewardedVideo; }
    void SetIsSkipRewardedVideo(bool skip) override { m_isSkipRewardedVideo = skip; }
    bool IsRewardedVideoAvailable() const override { return IsRewardedVideoReady(); }
    bool IsSkipInterstitial() const override { return m_isSkipInterstitial; }
    void SetIsSkipInterstitial(bool skip) override { m_isSkipInterstitial = skip; }
    bool IsInterstitialAvailable() const override { return IsInterstitialReady(); }

    void TryShowRewardedVideo(Action onClosed, Action onFinished, Action onFinishedSuccess, ErrorAction onError,
                              const std::string& placement) override;
    bool ShowInterstitial(const std::string& placement) override;
    void DisplayBanner() override;
    // Starts the cooldown: nothing is shown for a full cooldown from now.
    void ClearInterstitialTimer() override { StartInterstitialCooldown(); }
    void StopInterstitialCooldown() override;
    void OnShareAdsDataValueSet(Analytics::AnalyticsStatus status) override { m_sendStatus = status; }

    bool IsInterstitialCooldown() const { return m_isInterstitialCooldown; }
    int InterstitialReloadAttempts() const { return m_interstitialReloadAttempts; }

protected:
    virtual void ShowBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadBanner() = 0;
    virtual bool IsRewardedVideoReady() const = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void OnInitialize() = 0;
    // Adapters call these first, then ask the SDK to show.
    virtual void ShowRewardedVideo() { m_eventRewardedVideoAdRequested.Invoke(); }
    virtual void ShowInterstitial() { m_eventInterstitialAdRequested.Invoke(); }

    // The SDK's callbacks.
    void RewardedVideoAvailabilityChangedEvent(bool isAvailable);
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClickedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdRewardedEvent();
    void RewardedVideoAdShowFailedEvent(const std::string& errorCode);
    void InterstitialAdLoadFailedEvent();
    void InterstitialAdShowFailedEvent(const std::string& errorCode);
    // For a failure of an advert that never loaded: only releases those waiting on the event.
    void CallEventInterstitialAdShowFailed() { m_eventInterstitialAdShowFailed.Invoke(); }
    void InterstitialAdClosedEvent();
    void InterstitialAdReadyEvent() { m_interstitialReloadAttempts = 0; }
    void InterstitialAdClickedEvent() { m_eventInterstitialAdClicked.Invoke(); }
    void BannerAdLoadedEvent() { m_isBannerLoaded = true; }
    // An adapter whose interstitial load replaces the banner asks for a new banner on the next display.
    void MarkBannerNotLoaded() { m_isBannerLoaded = false; }
    void BannerAdClickedEvent() { m_eventBannerAdClicked.Invoke(); }
    void BannerAdLoadFailedEvent(const std::string& errorCode);

    const AbstractAdConfig& AdsConfig() const;
    Analytics::IAnalytics& AnalyticsService() const;

private:
    void OnAdFailedEvent(const std::string& eventName, const std::string& errorCode, const std::string& placement);
    // mask Default, default parameters, "placement" only when there is one
    void SendPlacementEvent(const std::string& eventName, const std::string& placement);
    void StartInterstitialCooldown();
    void PayOutRewardedVideo();
    static void CallAndClear(Action& action);

    platform::engine::Event<> m_eventInterstitialAdLoadFailed;
    const AbstractAdConfig* m_adsConfig = nullptr;
    Analytics::IAnalytics* m_analytics = nullptr;
    platform::store::IKeyValueStore* m_store = nullptr;
    std::string m_placement;
    bool m_isBannerLoaded = false;
    int m_interstitialReloadAttempts = 0;
    bool m_isInterstitialCooldown = false;
    bool m_rewardedVideoAdClosed = false;
    bool m_rewardedVideoAdRewarded = false;
    Action m_onRewardedVideoAdClosedCommonAction;
    Action m_onRewardedVideoAdFinishedCommonAction;
    Action m_onRewardedVideoAdFinishedSuccessAction;
    ErrorAction m_onRewardedVideoAdErrorAction;
    platform::rx::Disposable m_interCooldown;
    platform::rx::Disposable m_interReload;
    bool m_isSkipRewardedVideo = false;
    bool m_isSkipInterstitial = false;
    Analytics::AnalyticsStatus m_sendStatus = Analytics::AnalyticsStatus::Enabled;
};

}  // namespace Tolmo::Ads
