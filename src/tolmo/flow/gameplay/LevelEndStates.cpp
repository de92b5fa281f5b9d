/*
 * Runs the end of a level, won or lost. On entry the shared base notes which level is on screen,
 * lets the subclass write the outcome into the last session data and signals that session; the
 * subclass then updates progress or restarts and may show the result. The restart, complete and
 * menu methods afterwards fire the trigger that moves the graph on. On exit the base hides the
 * level it noted, if that is still the one shown.
 */
#include "tolmo/flow/gameplay/LevelEndStates.h"

#include "platform/di/SignalBus.h"
#include "tolmo/analytics/Analytics.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/BaseGameStateBind.h"
#include "tolmo/flow/gameplay/GameState.h"
#include "tolmo/flow/gameplay/ILevelCompleteListener.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/flow/main/IGameCore.h"
#include "tolmo/modules/ModulesController.h"

namespace Tolmo::GameCore::Gameplay {

using Tolmo::Analytics::AnalyticsEvent;
using Tolmo::Analytics::AnalyticsType;
namespace UserCounters = ::Modules::Core::Modules::Scripts::Model::User;

// ---- level end ----

void LevelEndState::OnInject(platform::di::DiContainer& container) {
    m_signals = &container.Resolve<platform::di::SignalBus>();
    m_analytics = &container.Resolve<Tolmo::Analytics::IAnalytics>();
    m_gameCore = &container.Resolve<Main::IGameCore>();
}

void LevelEndState::OnEnter() {
    // Noted before the subclass goes on, because LevelCompleteState may hide this level or load
    // another right after the base's OnEnter.
    m_levelIdAtEntry = LevelLoader().CurrentLevelId();
    m_levelAtEntry = LevelLoader().CurrentLevel();
    m_showRequestsAtEntry = LevelLoader().ShowRequestCount();
    Main::SessionArgs& session = GameCoreDataModel().LastSessionData();
    // The subclass fills in the outcome before the signal goes out, so subscribers already see the
    // right IsWin.
    PreConfigurateSessionData(session);
    // Declared with optional subscribers: firing with none listening is not an error.
    m_signals->TryFire(Main::SessionArgsSignal{session});
}

// The next state is entered before this one is left. When it asked for a level to be shown (the menu
// showing the next level behind it, which may be the one on screen), that level stays; otherwise the
// level of this state goes, unless another has replaced it meanwhile.
void LevelEndState::OnExit() {
    if (!NeedHideLevelOnExit()) return;
    auto& loader = LevelLoader();
    // With 7 requests noted at entry, a menu that has asked for the next level makes it 8, and the
    // exit leaves the screen alone even if that request is for the same level.
    if (loader.ShowRequestCount() != m_showRequestsAtEntry) return;
    if (loader.IsLevel(m_levelIdAtEntry) && loader.CurrentLevel() == m_levelAtEntry.Get()) loader.TryHideCurrentLevel();
}

// ---- level complete ----

void LevelCompleteState::OnInject(platform::di::DiContainer& container) {
    // The base has to run first or later: its signal, analytics and game core pointers are private
    // and set nowhere else, and OnEnter uses them.
    LevelEndState::OnInject(container);
    m_modulesController = &container.Resolve<Modules::ModulesController>();
    m_completeListener = container.TryResolve<ILevelCompleteListener>();
}

void LevelCompleteState::PreConfigurateSessionData(Main::SessionArgs& sessionData) {
    sessionData.IsWin = true;
}

void LevelCompleteState::OnEnter() {
    LevelEndState::OnEnter();
    auto& progress = *User().Data();
    // Only the index moves on. CurrentLevelNumber keeps the value LevelStartState gave it, so
    // after winning the level with index 4 the index is 5 and the number, also 5, still names the
    // level just won; the listener below relies on that.
    progress.CurrentLevelIndex.SetValue(UserCounters::CountUp(progress.CurrentLevelIndex.Value()));
    progress.CurrentSubLevel.SetValue(0);
    User().Save();
    if (GameConfig().UnloadLevelBeforeResult) LevelLoader().TryHideCurrentLevel();
    // Asked for after the index has moved and the sub-level is back at 0, so that the target is
    // worked out from the new progress.
    if (GameConfig().LevelPreLoads) LevelLoader().Load(TargetLevelId());
    OnTrackEvent();
    if (m_completeListener) m_completeListener->OnLevelComplete(progress.CurrentLevelNumber);
    if (GameConfig().ShowResultScreen) {
        GameCore().ShowResult(GameCoreDataModel().LastSessionData());
    } else {
        // With no result screen to choose a way out, the state asks for the menu itself.
        LevelExit().OnReturnToMenu();
    }
}

void LevelCompleteState::OnTrackEvent() {
    AnalyticsEvent event("game_complete_level");
    event.AddParameter("attempts_count", static_cast<int32_t>(User().Data()->AttemptsCount));
    Analytics().CustomEvent(event, AnalyticsType::Default, true);
}

void LevelCompleteState::OnStateComplete() {
    SetTrigger(Gameplay::GameState::OnNext);
}

// Takes back the step that OnEnter made in the index, so the level just won is played again. The
// trigger is the same as for going on; the saved index alone makes the difference, and so it is
// set before the trigger.
void LevelCompleteState::OnLevelRestart() {
    auto& progress = *User().Data();
    progress.CurrentLevelIndex.SetValue(UserCounters::CountDown(progress.CurrentLevelIndex.Value()));
    progress.AttemptsLevel = UserCounters::CountDown(progress.AttemptsLevel);
    progress.AttemptsCount = 1;
    User().Save();
    SetTrigger(Gameplay::GameState::OnNext);
}

void LevelCompleteState::OnReturnToMenu() {
    SetTrigger(Gameplay::GameState::ToMenu);
}

// ---- level fail ----

void LevelFailState::PreConfigurateSessionData(Main::SessionArgs& sessionData) {
    sessionData.IsWin = false;
    // Read before OnEnter lowers the parameter: the session and the result screen show the
    // restarts left at the moment of the loss.
    sessionData.RestartsCount = GetInteger(Gameplay::GameState::Parameters::Restarts);
}

void LevelFailState::OnEnter() {
    LevelEndState::OnEnter();
    Main::SessionArgs& session = GameCoreDataModel().LastSessionData();
    if (GameConfig().ShowResultScreen) GameCore().ShowResult(session);
    // With 1 restart left the parameter drops to 0 and no event is sent; a loss at 0 sends the
    // fail event and leaves the parameter as it is.
    const int restarts = session.RestartsCount;
    if (restarts <= 0) {
        OnTrackEvent();
    } else {
        SetInteger(Gameplay::GameState::Parameters::Restarts, restarts - 1);
    }
}

void LevelFailState::OnTrackEvent() {
    AnalyticsEvent event("game_fail_level");
    event.AddParameter("attempts_count", static_cast<int32_t>(User().Data()->AttemptsCount));
    Analytics().CustomEvent(event, AnalyticsType::Default, true);
}

void LevelFailState::OnLevelRestart() {
    SetTrigger(Gameplay::GameState::OnLevelRestart);
    User().IncAttemptsCount();
}

void LevelFailState::OnStateComplete() {
    SetTrigger(Gameplay::GameState::OnNext);
}

void LevelFailState::OnReturnToMenu() {
    SetTrigger(Gameplay::GameState::ToMenu);
}

// Binds under exactly this class. A subclass that should be resolved by its own type needs its own
// override.
void LevelCompleteState::BindInContainer(platform::di::DiContainer& container) {
    BindAs<LevelCompleteState>(container);
}

void LevelFailState::BindInContainer(platform::di::DiContainer& container) {
    BindAs<LevelFailState>(container);
}

}  // namespace Tolmo::GameCore::Gameplay
