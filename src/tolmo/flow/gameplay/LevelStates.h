// The states inside a level: level start (counts the attempt, sets "sublevels" and "restarts"), sub-level
// start (shows and plays the target sub-level) and sub-level complete (moves on to the next sub-level).
#pragma once

#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/gameplay/BaseGameState.h"

namespace Tolmo::GameCore::Gameplay {

class LevelStartState : public BaseGameState {
public:
    static constexpr const char* kClassName = "LevelStartState";

    void BindInContainer(platform::di::DiContainer& container) override;

protected:
    void OnInject(platform::di::DiContainer& container) override;
    void OnEnter() override;
    virtual void SetLevelParams();

    Tolmo::Analytics::IAnalytics& Analytics() const { return *m_analytics; }

private:
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;
};

class SubLevelStartState : public BaseGameState {
public:
    static constexpr const char* kClassName = "SubLevelStartState";

    void BindInContainer(platform::di::DiContainer& container) override;

protected:
    void OnEnter() override;
    void OnExit() override;
    void OnLevelComplete() override;
    virtual void LoadLevel();
    virtual void OnLevelShowed(Level::LevelInfo* levelInfo);
    virtual void OnLevelFail();

private:
    // Heard from entry to exit only; goes with the state if it is destroyed while active.
    platform::engine::Connection m_levelFailConnection;
};

class SubLevelCompleteState : public BaseGameState {
public:
    static constexpr const char* kClassName = "SubLevelCompleteState";

    void BindInContainer(platform::di::DiContainer& container) override;

protected:
    void OnEnter() override;
};

}  // namespace Tolmo::GameCore::Gameplay
