/*
 * Plays out a rewarded-video request without an advert. TryShowRewardedVideo wraps the caller's
 * callbacks into three outcomes and picks one by the configured case; Simulate raises the ad
 * events around it. With no internet the outcome runs before the call returns, otherwise when a
 * timer ends. m_isRewardShowing is set from the timer's start until its outcome has returned, and
 * a request made in between is refused.
 */
#include "tolmo/ads/TolmoAdsSimulator.h"

#include "platform/di/DiContainer.h"
#include "platform/rx/FrameStreams.h"

namespace Tolmo::Ads {

TolmoAdsSimulator::TolmoAdsSimulator(platform::di::DiContainer& container)
    : TolmoAdsSimulator(container.Resolve<TolmoAdsSimulationConfig>()) {}

void TolmoAdsSimulator::TryShowRewardedVideo(Action onClosed, Action, Action onFinishedSuccess, ErrorAction onError,
                                             const std::string&) {
    const AdsRewardCase rewardCase = m_simulationConfig.RewardCase();
    // A refused request raises no events: the caller gets just the error callback, before this
    // call returns.
    if (m_isRewardShowing || rewardCase == AdsRewardCase::None) {
        if (onError) onError("-1");
        return;
    }
    m_watched = [this, onFinishedSuccess] {
        m_eventRewardedVideoAdClosed.Invoke();
        if (onFinishedSuccess) onFinishedSuccess();
    };
    // Closing tells the caller first and the event listeners after, the reverse of the order in
    // m_watched.
    m_closed = [this, onClosed] {
        if (onClosed) onClosed();
        m_eventRewardedVideoAdClosed.Invoke();
        m_eventRewardedVideoAdCanceled.Invoke();
    };
    m_noInternet = [onError] {
        if (onError) onError("-1");
    };
    switch (rewardCase) {
        case AdsRewardCase::RewardWatched:
            Simulate(m_watched);
            break;
        case AdsRewardCase::CloseReward:
            Simulate(m_closed);
            break;
        case AdsRewardCase::NoInternet:
        case AdsRewardCase::None:
            Simulate(m_noInternet);
            break;
    }
}

void TolmoAdsSimulator::Simulate(Action outcome) {
    const bool available = m_simulationConfig.RewardCase() != AdsRewardCase::NoInternet;
    m_eventRewardedVideoAvailabilityChanged.Invoke(available);
    m_eventRewardedVideoAdRequested.Invoke();
    if (!available) {
        m_eventRewardedVideoAdShowFailed.Invoke();
        outcome();
        return;
    }
    m_eventRewardedVideoAdStarted.Invoke();
    m_isRewardShowing = true;
    // Unscaled time keeps the countdown independent of the game's time scale, so a paused game
    // still gets its outcome.
    m_endTimer = platform::rx::Timer(m_simulationConfig.DelayToEndAds(), platform::rx::TimeMode::Unscaled)
                     .Subscribe([this, outcome](int64_t) {
                         m_eventRewardedVideoAdRewarded.Invoke();
                         // Still showing during the outcome: a request made from it is refused.
                         outcome();
                         m_isRewardShowing = false;
                     });
}

}  // namespace Tolmo::Ads
