/*
 * Takes the player through one level as a chain of states. Level start resets the session and
 * writes the number of sub-levels and restarts into the graph, sub-level start shows the level and
 * waits for a win or a loss, and sub-level complete passes straight on. The states share no
 * fields: they work together through the saved progress and the graph's integers, which are
 * written before the trigger that may lead to a test of them.
 */
#include "tolmo/flow/gameplay/LevelStates.h"

#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/BaseGameStateBind.h"
#include "tolmo/flow/gameplay/GameState.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/GameCoreDataModel.h"

namespace Tolmo::GameCore::Gameplay {

namespace UserCounters = ::Modules::Core::Modules::Scripts::Model::User;

// ---- level start ----

void LevelStartState::OnInject(platform::di::DiContainer& container) {
    m_analytics = &container.Resolve<Tolmo::Analytics::IAnalytics>();
}

void LevelStartState::OnEnter() {
    GameCoreDataModel().LastSessionData().Clear();
    User().IncAttemptsCount();
    SetLevelParams();
    SetTrigger(Gameplay::GameState::OnNext);
}

void LevelStartState::SetLevelParams() {
    auto& progress = *User().Data();
    // The number shown counts from one, the index from zero: index 0 gives level number 1.
    progress.CurrentLevelNumber = UserCounters::CountUp(progress.CurrentLevelIndex.Value());
    progress.CurrentSubLevel.SetValue(0);
    User().Save();
    const auto& entry = GameConfig().LevelsConfig().GetLevelConfig(progress.CurrentLevelIndex.Value());
    // A level with 3 sub-levels starts at 3, and each one won lowers it in SubLevelStartState.
    SetInteger(Gameplay::GameState::Parameters::SubLevels, static_cast<int>(entry.SubLevels.size()));
    SetInteger(Gameplay::GameState::Parameters::Restarts, GameConfig().Restarts);
    m_analytics->CustomEvent("game_start_level", nullptr, Tolmo::Analytics::AnalyticsType::Default, true);
}

// ---- sub-level start ----

void SubLevelStartState::OnEnter() {
    // Subscribed before the level is asked for, so a failure raised while it is being shown is not
    // missed.
    m_levelFailConnection = LevelResult().OnLevelFailEvent().Subscribe([this] { OnLevelFail(); });
    LoadLevel();
}

void SubLevelStartState::LoadLevel() {
    LevelLoader().Show(
        TargetLevelId(), [this](Level::LevelInfo* levelInfo) { OnLevelShowed(levelInfo); }, false);
}

// Does nothing here; a subclass can override it to act once the level is on screen.
void SubLevelStartState::OnLevelShowed(Level::LevelInfo* /*levelInfo*/) {}

void SubLevelStartState::OnLevelComplete() {
    auto& subLevel = User().Data()->CurrentSubLevel;
    subLevel.SetValue(UserCounters::CountUp(subLevel.Value()));
    // Progress counts up while the graph counts down: after the first of 3 sub-levels
    // CurrentSubLevel is 1 and "sublevels" is 2, after the last they are 3 and 0.
    SetInteger(Gameplay::GameState::Parameters::SubLevels, GetInteger(Gameplay::GameState::Parameters::SubLevels) - 1);
    SetTrigger(Gameplay::GameState::OnLevelComplete);
}

void SubLevelStartState::OnLevelFail() {
    SetTrigger(Gameplay::GameState::OnLevelFail);
}

void SubLevelStartState::OnExit() {
    m_levelFailConnection.Disconnect();
}

// ---- sub-level complete ----

void SubLevelCompleteState::OnEnter() {
    SetTrigger(Gameplay::GameState::OnNext);
}

void LevelStartState::BindInContainer(platform::di::DiContainer& container) {
    BindAs<LevelStartState>(container);
}

void SubLevelStartState::BindInContainer(platform::di::DiContainer& container) {
    BindAs<SubLevelStartState>(container);
}

void SubLevelCompleteState::BindInContainer(platform::di::DiContainer& container) {
    BindAs<SubLevelCompleteState>(container);
}

}  // namespace Tolmo::GameCore::Gameplay
