#include "bot/LevelTally.h"

#include "platform/engine/Engine.h"
#include "tolmo/flow/gameplay/LevelEndStates.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/main/GameCoreDataModel.h"

namespace app::bot {

namespace Gameplay = Tolmo::GameCore::Gameplay;

LevelTally::LevelTally(Gameplay::StateManagerProxy& flow, Tolmo::GameCore::Main::DataModel& gameCore)
    : m_flow(flow),
      m_gameCore(gameCore),
      m_listener([this](Gameplay::BaseGameState& state) { OnStateEntered(state); }) {
    m_flow.StateEnterSubscribers().Subscribe(m_listener);
}

LevelTally::~LevelTally() {
    m_flow.StateEnterSubscribers().Unsubscribe(m_listener);
}

bool LevelTally::IsDone(int levels) const {
    if (levels <= 0 || Ended() < levels) return false;
    return m_settled >= levels || platform::engine::Engine::Require().Now() - m_lastEndTime >= kResultScreensSeconds;
}

void LevelTally::OnStateEntered(Gameplay::BaseGameState& state) {
    if (!dynamic_cast<Gameplay::LevelEndState*>(&state)) {
        // Whatever follows a level's end (the menu, the next level's start) comes after its result screens.
        m_settled = Ended();
        return;
    }
    // A level-end state has filled the session in its own entry, before the listeners hear of it.
    const Tolmo::GameCore::Main::SessionArgs& session = m_gameCore.LastSessionData();
    if (session.IsWin) {
        ++m_won;
    } else if (session.RestartsCount <= 0) {
        ++m_lost;
    } else {
        return;
    }
    m_lastEndTime = platform::engine::Engine::Require().Now();
}

}  // namespace app::bot
