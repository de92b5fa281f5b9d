// An ad manager on a scripted fake SDK: the test says what is ready, counts what the manager asks of the
// SDK, and plays the SDK's callbacks through the entry points.
#pragma once

#include <string>

#include "tolmo/ads/AbstractAdManager.h"

namespace ads_testing {

class TestAdManager final : public Tolmo::Ads::AbstractAdManager {
public:
    bool rewardedReady = true;
    bool interstitialReady = true;
    int interstitialLoads = 0;
    int bannerLoads = 0;
    int bannerShows = 0;
    int rewardedShows = 0;
    int interstitialShows = 0;
    int initialized = 0;
    // An SDK that reports a load failure from within the load call.
    bool loadsFailAtOnce = false;

    std::string AdSystemName() const override { return "Test"; }
    void HideBanner() override {}

    using AbstractAdManager::BannerAdClickedEvent;
    using AbstractAdManager::BannerAdLoadedEvent;
    using AbstractAdManager::BannerAdLoadFailedEvent;
    using AbstractAdManager::CallEventInterstitialAdShowFailed;
    using AbstractAdManager::InterstitialAdClickedEvent;
    using AbstractAdManager::InterstitialAdClosedEvent;
    using AbstractAdManager::InterstitialAdLoadFailedEvent;
    using AbstractAdManager::InterstitialAdReadyEvent;
    using AbstractAdManager::InterstitialAdShowFailedEvent;
    using AbstractAdManager::RewardedVideoAdClickedEvent;
    using AbstractAdManager::RewardedVideoAdClosedEvent;
    using AbstractAdManager::RewardedVideoAdOpenedEvent;
    using AbstractAdManager::RewardedVideoAdRewardedEvent;
    using AbstractAdManager::RewardedVideoAdShowFailedEvent;
    using AbstractAdManager::RewardedVideoAvailabilityChangedEvent;
    using AbstractAdManager::ShowInterstitial;

protected:
    void ShowBanner() override { ++bannerShows; }
    void LoadInterstitial() override {
        ++interstitialLoads;
        if (loadsFailAtOnce) InterstitialAdLoadFailedEvent();
    }
    void LoadBanner() override { ++bannerLoads; }
    bool IsRewardedVideoReady() const override { return rewardedReady; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void OnInitialize() override { ++initialized; }
    void ShowRewardedVideo() override {
        AbstractAdManager::ShowRewardedVideo();
        ++rewardedShows;
    }
    void ShowInterstitial() override {
        AbstractAdManager::ShowInterstitial();
        ++interstitialShows;
    }
};

}  // namespace ads_testing
