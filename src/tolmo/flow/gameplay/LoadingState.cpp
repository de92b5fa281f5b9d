/*
 * Holds the flow at start until the first level is loaded, or lets it through at once when
 * preloading is off. Both ways fire the same trigger, and leaving the state marks loading as
 * complete and reports it.
 */
#include "tolmo/flow/gameplay/LoadingState.h"

#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/BaseGameStateBind.h"
#include "tolmo/flow/gameplay/GameState.h"
#include "tolmo/flow/level/LevelLoader.h"

namespace Tolmo::GameCore::Gameplay {

void LoadingState::OnInject(platform::di::DiContainer& container) {
    m_analytics = &container.Resolve<Tolmo::Analytics::IAnalytics>();
    m_ads = &container.Resolve<Tolmo::Ads::IAds>();
}

void LoadingState::OnEnter() {
    m_ads->ClearInterstitialTimer();
    if (GameConfig().LevelPreLoads) {
        // The callback uses this state, so the state must still exist when the load ends.
        LevelLoader().Load(TargetLevelId(), [this](Level::LevelResourceLoader*) { OnLeveLoaded(); });
    } else {
        SetTrigger(Gameplay::GameState::OnNext);
    }
}

void LoadingState::OnLeveLoaded() {
    SetTrigger(Gameplay::GameState::OnNext);
}

void LoadingState::OnExit() {
    // Never set back, so it stays true if the state is entered again.
    m_isComplete = true;
    m_analytics->CustomEvent("game_complete_load", nullptr, Tolmo::Analytics::AnalyticsType::Default, true);
}

void LoadingState::BindInContainer(platform::di::DiContainer& container) {
    BindAs<LoadingState, ILoadingState>(container);
}

}  // namespace Tolmo::GameCore::Gameplay
