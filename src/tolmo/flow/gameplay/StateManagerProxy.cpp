#include "tolmo/flow/gameplay/StateManagerProxy.h"

#include <typeinfo>

#include "platform/di/TypeName.h"
#include "platform/engine/Log.h"
#include "tolmo/flow/gameplay/BaseGameState.h"

namespace Tolmo::GameCore::Gameplay {

std::string StateManagerProxy::StateName(const BaseGameState& state) {
    const std::string full = platform::di::TypeName(typeid(state));
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

void StateManagerProxy::OnStateEnter(BaseGameState& baseGameState) {
    // One line per state entered: what a headless run shows of the flow.
    platform::engine::Log::Info("Game state entered: " + StateName(baseGameState));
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
