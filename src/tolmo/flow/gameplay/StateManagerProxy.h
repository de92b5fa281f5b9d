// The one relay of the game flow: any component raises flow requests through it without knowing which
// state is active; it records the current and previous state and tells listeners, by state type, of every
// state entry and exit.
#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "tolmo/flow/gameplay/BaseGameStateEvent.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"

namespace Tolmo::GameCore::Gameplay {

class StateManagerProxy final : public IStateComplete,
                                public ILevelResult,
                                public ILevelExit,
                                public IGameState,
                                public IGameStateListener {
public:
    platform::engine::EventSink<> OnStateCompleteEvent() override { return m_onStateCompleteEvent.Sink(); }
    platform::engine::EventSink<> OnReturnToMenuEvent() override { return m_onReturnToMenuEvent.Sink(); }
    platform::engine::EventSink<> OnLevelCompleteEvent() override { return m_onLevelCompleteEvent.Sink(); }
    platform::engine::EventSink<> OnLevelRestartEvent() override { return m_onLevelRestartEvent.Sink(); }
    platform::engine::EventSink<> OnLevelFailEvent() override { return m_onLevelFailEvent.Sink(); }

    // A request raised while no state listens is lost.
    void OnStateComplete() override { Raise(m_onStateCompleteEvent); }
    void OnReturnToMenu() override { Raise(m_onReturnToMenuEvent); }
    void OnLevelComplete() override { Raise(m_onLevelCompleteEvent); }
    void OnLevelRestart() override { Raise(m_onLevelRestartEvent); }
    void OnLevelFail() override { Raise(m_onLevelFailEvent); }

    BaseGameState* CurrentState() const override { return m_currentState; }
    BaseGameState* PreviewState() const override { return m_previewState; }

    // Subscribing and unsubscribing only: the proxy alone dispatches them.
    BaseGameStateEvent& StateEnterSubscribers() { return m_stateEnterSubscribers; }
    BaseGameStateEvent& StateExitSubscribers() { return m_stateExitSubscribers; }

    // The state's class name without namespace ("MenuState").
    static std::string StateName(const BaseGameState& state);

private:
    // Reachable through IGameStateListener only: states report here, nobody else.
    void OnStateEnter(BaseGameState& baseGameState) override;
    void OnStateExit(BaseGameState& baseGameState) override;
    void OnStateDestroyed(BaseGameState& baseGameState) override;

    static void Raise(platform::engine::Event<>& event) {
        if (!event.Empty()) event.Invoke();
    }

    platform::engine::Event<> m_onStateCompleteEvent;
    platform::engine::Event<> m_onReturnToMenuEvent;
    platform::engine::Event<> m_onLevelCompleteEvent;
    platform::engine::Event<> m_onLevelRestartEvent;
    platform::engine::Event<> m_onLevelFailEvent;
    BaseGameState* m_currentState = nullptr;
    BaseGameState* m_previewState = nullptr;
    BaseGameStateEvent m_stateEnterSubscribers;
    BaseGameStateEvent m_stateExitSubscribers;
};

}  // namespace Tolmo::GameCore::Gameplay
