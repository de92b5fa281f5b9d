// The ad system of builds without an ad network: no advert is ever shown. A rewarded video is a short
// timer whose outcome the simulation settings choose, so reward flows run end to end; interstitials and
// the banner do nothing.
#pragma once

#include <string>

#include "platform/di/DiFwd.h"
#include "platform/rx/Disposable.h"
#include "tolmo/ads/Ads.h"

namespace Tolmo::Ads {

enum class AdsRewardCase { None = 0, RewardWatched = 1, CloseReward = 2, NoInternet = 3 };

// Made at run time by the core installation; a debug console may switch the case.
class TolmoAdsSimulationConfig {
public:
    AdsRewardCase RewardCase() const { return m_rewardCase; }
    void SetRewardCase(AdsRewardCase rewardCase) { m_rewardCase = rewardCase; }
    float DelayToEndAds() const { return m_delayToEndAds; }
    void SetDelayToEndAds(float seconds) { m_delayToEndAds = seconds; }

private:
    AdsRewardCase m_rewardCase = AdsRewardCase::RewardWatched;
    float m_delayToEndAds = 0.3f;
};

class TolmoAdsSimulator final : public AdsWithoutNetwork {
public:
    explicit TolmoAdsSimulator(platform::di::DiContainer& container);
    explicit TolmoAdsSimulator(TolmoAdsSimulationConfig& simulationConfig) : m_simulationConfig(simulationConfig) {}

    bool IsRewardedVideoAvailable() const override {
        return m_simulationConfig.RewardCase() != AdsRewardCase::NoInternet;
    }
    bool IsInterstitialAvailable() const override { return true; }

    void TryShowRewardedVideo(Action onClosed, Action onFinished, Action onFinishedSuccess, ErrorAction onError,
                              const std::string& placement) override;

    bool IsRewardShowing() const { return m_isRewardShowing; }

private:
    void Simulate(Action outcome);

    TolmoAdsSimulationConfig& m_simulationConfig;
    bool m_isRewardShowing = false;
    Action m_watched;
    Action m_closed;
    Action m_noInternet;
    platform::rx::Disposable m_endTimer;
};

}  // namespace Tolmo::Ads
