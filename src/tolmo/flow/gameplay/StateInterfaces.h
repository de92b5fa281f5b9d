// The flow requests any code may raise (state complete, level result, level exit), what it may learn of
// the states (current and previous), and how a state reports its entry and exit. StateManagerProxy
// implements all five. The request events are handed out for subscribing only: a request is raised by
// calling its operation (OnStateComplete() and so on), never by raising the event.
#pragma once

#include "platform/engine/Event.h"

namespace Tolmo::GameCore::Gameplay {

class BaseGameState;

class IStateComplete {
public:
    virtual ~IStateComplete() = default;
    virtual platform::engine::EventSink<> OnStateCompleteEvent() = 0;
    virtual void OnStateComplete() = 0;
};

class ILevelResult {
public:
    virtual ~ILevelResult() = default;
    virtual platform::engine::EventSink<> OnLevelCompleteEvent() = 0;
    virtual platform::engine::EventSink<> OnLevelRestartEvent() = 0;
    virtual platform::engine::EventSink<> OnLevelFailEvent() = 0;
    virtual void OnLevelComplete() = 0;
    virtual void OnLevelRestart() = 0;
    virtual void OnLevelFail() = 0;
};

class ILevelExit {
public:
    virtual ~ILevelExit() = default;
    virtual platform::engine::EventSink<> OnReturnToMenuEvent() = 0;
    virtual void OnReturnToMenu() = 0;
};

class IGameState {
public:
    virtual ~IGameState() = default;
    // The state most recently entered and not yet left; null when none.
    virtual BaseGameState* CurrentState() const = 0;
    // The state most recently left; null before the first exit.
    virtual BaseGameState* PreviewState() const = 0;
};

// Called only by BaseGameState.
class IGameStateListener {
public:
    virtual ~IGameStateListener() = default;
    virtual void OnStateEnter(BaseGameState& baseGameState) = 0;
    virtual void OnStateExit(BaseGameState& baseGameState) = 0;
    // A state object is going away (its state machine was destroyed): nothing may point at it any more.
    virtual void OnStateDestroyed(BaseGameState& baseGameState) = 0;
};

}  // namespace Tolmo::GameCore::Gameplay
