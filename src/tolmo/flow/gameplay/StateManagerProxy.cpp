#include "tolmo/flow/gameplay/StateManagerProxy.h"

#include "tolmo/flow/gameplay/BaseGameState.h"

namespace Tolmo::GameCore::Gameplay {

void StateManagerProxy::OnStateEnter(BaseGameState& baseGameState) {
    m_currentState = &baseGameState;
    m_stateEnterSubscribers.CallEvent(baseGameState);
}

void StateManagerProxy::OnStateExit(BaseGameState& baseGameState) {
    // During a transition the next state has already entered: CurrentState then stays on it.
    if (m_currentState == &baseGameState) m_currentState = nullptr;
    m_previewState = &baseGameState;
    m_stateExitSubscribers.CallEvent(baseGameState);
}

void StateManagerProxy::OnStateDestroyed(BaseGameState& baseGameState) {
    if (m_currentState == &baseGameState) m_currentState = nullptr;
    if (m_previewState == &baseGameState) m_previewState = nullptr;
}

}  // namespace Tolmo::GameCore::Gameplay
