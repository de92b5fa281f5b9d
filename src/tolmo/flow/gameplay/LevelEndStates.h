// The states that end a level: the level-end base (prepares and signals the session, takes the level down
// on exit), level complete (a win: progress advances, result screen) and level fail (a loss: a restart
// while restarts are left, else the fail event).
#pragma once

#include <string>

#include "platform/di/DiFwd.h"
#include "platform/engine/Object.h"
#include "tolmo/analytics/AnalyticsFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/gameplay/BaseGameState.h"
#include "tolmo/flow/level/LevelInfo.h"
#include "tolmo/modules/ModulesFwd.h"

namespace Tolmo::GameCore::Gameplay {

class ILevelCompleteListener;

class LevelEndState : public BaseGameState {
public:
    virtual bool NeedHideLevelOnExit() const { return true; }

protected:
    void OnInject(platform::di::DiContainer& container) override;
    void OnEnter() override;
    void OnExit() override;
    virtual void PreConfigurateSessionData(Main::SessionArgs& sessionData) = 0;

    platform::di::SignalBus& Signals() const { return *m_signals; }
    Tolmo::Analytics::IAnalytics& Analytics() const { return *m_analytics; }
    Main::IGameCore& GameCore() const { return *m_gameCore; }

private:
    platform::di::SignalBus* m_signals = nullptr;
    Tolmo::Analytics::IAnalytics* m_analytics = nullptr;
    Main::IGameCore* m_gameCore = nullptr;
    // The level played, as shown at entry: the state entered next (before this one is left) may already
    // show another level, which the exit must leave alone.
    std::string m_levelIdAtEntry;
    platform::engine::Ref<Level::LevelInfo> m_levelAtEntry;
    uint64_t m_showRequestsAtEntry = 0;
};

class LevelCompleteState : public LevelEndState {
public:
    static constexpr const char* kClassName = "LevelCompleteState";

    void BindInContainer(platform::di::DiContainer& container) override;

protected:
    void OnInject(platform::di::DiContainer& container) override;
    void OnEnter() override;
    void OnStateComplete() override;
    void OnLevelRestart() override;
    void OnReturnToMenu() override;
    void PreConfigurateSessionData(Main::SessionArgs& sessionData) override;
    virtual void OnTrackEvent();

    Modules::ModulesController& ModulesController() const { return *m_modulesController; }
    // Null when nobody listens for won levels.
    ILevelCompleteListener* CompleteListener() const { return m_completeListener; }

private:
    Modules::ModulesController* m_modulesController = nullptr;
    ILevelCompleteListener* m_completeListener = nullptr;
};

class LevelFailState : public LevelEndState {
public:
    static constexpr const char* kClassName = "LevelFailState";

    void BindInContainer(platform::di::DiContainer& container) override;

protected:
    void OnEnter() override;
    void OnStateComplete() override;
    void OnLevelRestart() override;
    void OnReturnToMenu() override;
    void PreConfigurateSessionData(Main::SessionArgs& sessionData) override;
    virtual void OnTrackEvent();
};

}  // namespace Tolmo::GameCore::Gameplay
