// The boot-time state: loads the first target sub-level (when preloading is on) and moves on; once left,
// the game-core module lets the loading screen go.
#pragma once

#include "tolmo/ads/AdsFwd.h"
#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/flow/gameplay/BaseGameState.h"

namespace Tolmo::GameCore::Gameplay {

class ILoadingState {
public:
    virtual ~ILoadingState() = default;
    // True from the first exit of the loading state on.
    virtual bool IsComplete() const = 0;
};

class LoadingState : public BaseGameState, public ILoadingState {
public:
    static constexpr const char* kClassName = "LoadingState";

    bool IsComplete() const override { return m_isComplete; }
    void BindInContainer(platform::di::DiContainer& container) override;

protected:
    void OnInject(platform::di::DiContainer& container) override;
    void OnEnter() override;
    void OnExit() override;
    void OnLeveLoaded();

    Tolmo::Analytics::IAnalytics& Analytics() const { return *m_analytics; }
    Tolmo::Ads::IAds& Ads() const { return *m_ads; }

private:
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;
    Tolmo::Ads::IAds* m_ads = nullptr;
    bool m_isComplete = false;
};

}  // namespace Tolmo::GameCore::Gameplay
