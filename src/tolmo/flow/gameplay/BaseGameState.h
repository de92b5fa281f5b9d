// Base of every game-state behaviour of the flow graph: turns the graph's entry, update and exit of its
// state into its own hooks, and while its state is active hears the four game-wide requests (state
// complete, level complete, level restart, return to menu) raised through StateManagerProxy.
#pragma once

#include <string>
#include <string_view>

#include "platform/di/DiFwd.h"
#include "platform/engine/StateMachineBehaviour.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/modules/IContainerBound.h"

namespace Tolmo::GameCore::Gameplay {

class BaseGameState : public platform::engine::StateMachineBehaviour, public Modules::IContainerBound {
public:
    BaseGameState() = default;
    ~BaseGameState() override;

    void OnStateEnter(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo& stateInfo,
                      int layer) final;
    void OnStateUpdate(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo& stateInfo,
                       int layer) final;
    void OnStateExit(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo& stateInfo,
                     int layer) final;

    // The container gives the dependencies here; subclasses add theirs in OnInject.
    void Inject(platform::di::DiContainer& container);
    // Registers this behaviour as itself under BaseGameState; each state class binds its own class and
    // interfaces instead (BindAs).
    void BindInContainer(platform::di::DiContainer& container) override;

    bool IsOnState() const { return m_isOnState; }
    bool IsInit() const { return m_isInit; }

protected:
    virtual void OnInit(platform::engine::Animator& stateMachine) { m_stateMachine = &stateMachine; }
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnUpdate() {}
    virtual void OnStateComplete() {}
    virtual void OnLevelRestart() {}
    virtual void OnLevelComplete() {}
    virtual void OnReturnToMenu() {}

    virtual void OnInject(platform::di::DiContainer& /*container*/) {}

    // For BindInContainer overrides: this object under Self and each of Interfaces, queued for injection.
    // Defined in BaseGameStateBind.h, which the state's source file includes (it needs the whole container).
    template <class Self, class... Interfaces>
    void BindAs(platform::di::DiContainer& container);

    ILevelExit& LevelExit() const { return *m_levelExit; }
    IStateComplete& StateComplete() const { return *m_stateComplete; }
    ILevelResult& LevelResult() const { return *m_levelResult; }
    IGameState& GameState() const { return *m_gameState; }
    IGameStateListener& GameStateListener() const { return *m_gameStateListener; }
    Configs::GameCoreConfig& GameConfig() const { return *m_gameConfig; }
    Main::DataModel& GameCoreDataModel() const { return *m_gameCoreDataModel; }
    Level::LevelLoader& LevelLoader() const { return *m_levelLoader; }
    ::Modules::Core::Modules::Scripts::Model::User::User& User() const { return *m_user; }
    // The level the player plays next: the user's current level and sub-level in the game's catalogue.
    std::string TargetLevelId() const;

    // During OnEnter: the state the flow came from, whichever order the engine reports a switch in (the
    // previous state still current when the next one enters first, else the one last left).
    BaseGameState* CameFrom() const;

    // Null before the first entry.
    platform::engine::Animator* StateMachine() const { return m_stateMachine; }
    void SetTrigger(std::string_view trigger) const;
    int GetInteger(std::string_view parameter) const;
    void SetInteger(std::string_view parameter, int value) const;

private:
    void SubscribeRequests();
    void UnsubscribeRequests();
    void QueueSelfForInject(platform::di::DiContainer& container);

    ILevelExit* m_levelExit = nullptr;
    IStateComplete* m_stateComplete = nullptr;
    ILevelResult* m_levelResult = nullptr;
    IGameState* m_gameState = nullptr;
    IGameStateListener* m_gameStateListener = nullptr;
    Configs::GameCoreConfig* m_gameConfig = nullptr;
    Main::DataModel* m_gameCoreDataModel = nullptr;
    Level::LevelLoader* m_levelLoader = nullptr;
    ::Modules::Core::Modules::Scripts::Model::User::User* m_user = nullptr;
    platform::engine::Animator* m_stateMachine = nullptr;
    bool m_isOnState = false;
    bool m_isInit = false;
    // The four request handlers, live from entry to exit; a state destroyed while active drops them.
    platform::engine::Connection m_onStateCompleteConnection;
    platform::engine::Connection m_onLevelCompleteConnection;
    platform::engine::Connection m_onLevelRestartConnection;
    platform::engine::Connection m_onReturnToMenuConnection;
};

}  // namespace Tolmo::GameCore::Gameplay
