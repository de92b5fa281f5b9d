/*
 * Copies the level number, the outcome and the multiplier on offer into widget records inside the
 * session that the SessionArgs signal carries. The constructor resolves its three sources before
 * it subscribes, because the handler reads them.
 */
#include "tolmo/result/ResultScreenSessionFiller.h"

#include "platform/di/DiContainer.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/result/ResultPanelsData.h"
#include "tolmo/result/ResultScreenData.h"

namespace Tolmo::ResultScreen {

using namespace UI::Panels;

ResultScreenSessionFiller::ResultScreenSessionFiller(platform::di::DiContainer& container)
    : m_user(container.Resolve<::Modules::Core::Modules::Scripts::Model::User::User>()),
      m_resultScreenData(container.Resolve<DataModel::ResultScreenData>()),
      m_levelMultipliersConfig(container.Resolve<LevelMultipliersConfig>()) {
    // The handler captures this, so the filler must stay at its address while subscribed.
    m_subscription = container.Resolve<platform::di::SignalBus>().Subscribe<GameCore::Main::SessionArgsSignal>(
        [this](const GameCore::Main::SessionArgsSignal& signal) { OnSessionArgsFill(signal.Args); });
}

void ResultScreenSessionFiller::OnSessionArgsFill(GameCore::Main::SessionArgs& session) {
    const int levelNumber = m_user.Data()->CurrentLevelNumber;
    // Looks before creating, so a title record put there earlier keeps its own outcome.
    if (!session.GetWidgetArgs<ResultTitleWidgetData>()) {
        session.GetOrCreateWidgetArgs<ResultTitleWidgetData>()->IsWin = session.IsWin;
    }
    if (!session.GetWidgetArgs<ResultLevelWidgetData>()) {
        session.GetOrCreateWidgetArgs<ResultLevelWidgetData>()->LevelNumber = levelNumber;
    }
    // The lookup takes the level number less one: level 7 asks for 6.
    const int multiplier = m_levelMultipliersConfig.GetLevelMultiplier(
        levelNumber - 1, m_resultScreenData.Data()->ProfitMultiplierTryIndex);
    // Reuses a profit record already in the session, but overwrites both fields.
    auto profit = session.GetOrCreateWidgetArgs<MoneyProfitData>();
    profit->Multiplier = multiplier;
    profit->IsWin = session.IsWin;
}

}  // namespace Tolmo::ResultScreen
