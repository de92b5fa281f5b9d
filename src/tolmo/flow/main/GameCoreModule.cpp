/*
 * Ties the game scene to the result screen, analytics, the boot loading screen and the debug
 * console. OnInject stores plain pointers to services the container owns, and most methods use
 * them unchecked, so injection has to come before OnInit and before the first event. OnInit then
 * hooks DefaultParameters into the analytics filler list, and OnDeInit takes it out again.
 */
#include "tolmo/flow/main/GameCoreModule.h"

#include <algorithm>

#include "platform/debug/DebugConsole.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/debug/DebugGame.h"
#include "tolmo/flow/gameplay/LoadingState.h"
#include "tolmo/flow/main/IResultScreenController.h"

namespace Tolmo::GameCore::Main {

using Tolmo::Analytics::ParameterTable;
using Tolmo::Analytics::ParameterTablePtr;

void GameCoreModule::OnInject(platform::di::DiContainer& container) {
    m_injectedFrom = &container;
    m_loadingState = &container.Resolve<Gameplay::ILoadingState>();
    m_resultScreenController = &container.Resolve<ResultScreen::IResultScreenController>();
    m_analytics = &container.Resolve<Tolmo::Analytics::IAnalytics>();
    m_user = &container.Resolve<::Modules::Core::Modules::Scripts::Model::User::User>();
    m_gameCoreConfig = &container.Resolve<Configs::GameCoreConfig>();
}

void GameCoreModule::OnInit() {
    Module::OnInit();
    // The lambda holds a bare this, so the handle must be kept for OnDeInit. The call through it
    // is virtual, so an override of DefaultParameters takes effect.
    m_fillerHandle = m_analytics->ParametersFiller().Add([this](ParameterTablePtr p) { return DefaultParameters(p); });
    InitDebug();
}

void GameCoreModule::OnDeInit() {
    // The filler list outlives the game scene; a filler must not outlive this module.
    if (m_fillerHandle) m_analytics->ParametersFiller().Remove(m_fillerHandle);
    // Zero means not registered, so a second call removes nothing.
    m_fillerHandle = 0;
    if (m_debugGame) platform::debug::DebugConsole::Instance().RemoveOptionContainer(*m_debugGame);
    m_debugGame.reset();
}

void GameCoreModule::BindInherited(platform::di::DiContainer& container) {
    container.BindInterfacesAndSelfTo<GameCoreModule, IGameCore, Modules::IModuleLoadingWaiter>().FromInstance(*this);
}

void GameCoreModule::ShowResult(SessionArgs& args) {
    // Container() turns null once the module's container is disposed; the injecting container then
    // stands in.
    platform::di::DiContainer* container = Container() ? Container() : m_injectedFrom;
    m_resultScreenController->Show(*container, args);
}

bool GameCoreModule::NeedWaitLoadingScreen() {
    ENGINE_CHECK_V(m_loadingState, false,
                   "the game-core module was asked to hold the loading screen before it was injected");
    return !m_loadingState->IsComplete();
}

ParameterTablePtr GameCoreModule::DefaultParameters(ParameterTablePtr parameters) {
    // A given table is extended in place and returned, so entries under other keys survive; null
    // starts a fresh one.
    if (!parameters) parameters = std::make_shared<ParameterTable>();
    parameters->Set("level_number", static_cast<int32_t>(m_user->Data()->CurrentLevelNumber));
    parameters->Set("sublevel_id", GetSublevelId());
    parameters->Set("coins", m_user->CoinsCount());
    return parameters;
}

std::string GameCoreModule::GetSublevelId() {
    const auto& progress = *m_user->Data();
    const int number = progress.CurrentLevelNumber;
    const auto& entry = m_gameCoreConfig->LevelsConfig().GetLevelConfig(number - 1);
    const int count = static_cast<int>(entry.SubLevels.size());
    if (count == 0) return {};
    // CurrentLevelNumber counts from 1 and CurrentLevelIndex from 0. With number 4 and index 3 the
    // level is still being played, so CurrentSubLevel is reported; once the index is 4, 4 differs
    // from 5 and the last sub-level is taken.
    int v = number == progress.CurrentLevelIndex.Value() + 1 ? progress.CurrentSubLevel.Value() : count - 1;
    // A stored sub-level of 5 in a level of three gives 2, keeping the subscript in range.
    v = std::clamp(v, 0, count - 1);
    return entry.SubLevels[static_cast<size_t>(v)];
}

void GameCoreModule::InitDebug() {
    auto& console = platform::debug::DebugConsole::Instance();
    // Returning here leaves m_debugGame null, which OnDeInit tests before it touches the console.
    if (!console.IsEnabled() || !m_injectedFrom) return;
    m_debugGame = std::make_shared<Debug::DebugGame>();
    m_debugGame->Inject(*m_injectedFrom);
    console.AddOptionContainer(m_debugGame);
}

}  // namespace Tolmo::GameCore::Main
