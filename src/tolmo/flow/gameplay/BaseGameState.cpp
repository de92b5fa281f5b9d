#include "tolmo/flow/gameplay/BaseGameState.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Animator.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/GameCoreDataModel.h"

namespace Tolmo::GameCore::Gameplay {

using platform::di::DiContainer;

BaseGameState::~BaseGameState() {
    // A state machine destroyed mid-state never reports the exit: nothing may keep calling this object.
    if (m_subscribed) Unsubscribe();
    if (m_gameStateListener) m_gameStateListener->OnStateDestroyed(*this);
}

void BaseGameState::Inject(DiContainer& container) {
    m_levelExit = &container.Resolve<ILevelExit>();
    m_stateComplete = &container.Resolve<IStateComplete>();
    m_levelResult = &container.Resolve<ILevelResult>();
    m_gameState = &container.Resolve<IGameState>();
    m_gameStateListener = &container.Resolve<IGameStateListener>();
    m_gameConfig = &container.Resolve<Configs::GameCoreConfig>();
    m_gameCoreDataModel = &container.Resolve<Main::DataModel>();
    m_levelLoader = &container.Resolve<Level::LevelLoader>();
    m_user = &container.Resolve<::Modules::Core::Modules::Scripts::Model::User::User>();
    OnInject(container);
}

void BaseGameState::BindInContainer(DiContainer& container) {
    BindAs<BaseGameState>(container);
}

void BaseGameState::QueueSelfForInject(DiContainer& container) {
    container.QueueForInject(*this);
}

void BaseGameState::OnStateEnter(platform::engine::Animator& animator, const platform::engine::AnimatorStateInfo&,
                                 int) {
    if (!m_isInit) {
        m_isInit = true;
        OnInit(animator);
    }
    Subscribe();
    m_isOnState = true;
    OnEnter();
    m_gameStateListener->OnStateEnter(*this);
}

void BaseGameState::OnStateUpdate(platform::engine::Animator&, const platform::engine::AnimatorStateInfo&, int) {
    OnUpdate();
}

void BaseGameState::OnStateExit(platform::engine::Animator&, const platform::engine::AnimatorStateInfo&, int) {
    m_gameStateListener->OnStateExit(*this);
    OnExit();
    m_isOnState = false;
    Unsubscribe();
}

void BaseGameState::Subscribe() {
    m_stateComplete->OnStateCompleteEvent().Subscribe(this, &BaseGameState::OnStateComplete);
    m_levelResult->OnLevelCompleteEvent().Subscribe(this, &BaseGameState::OnLevelComplete);
    m_levelResult->OnLevelRestartEvent().Subscribe(this, &BaseGameState::OnLevelRestart);
    m_levelExit->OnReturnToMenuEvent().Subscribe(this, &BaseGameState::OnReturnToMenu);
    m_subscribed = true;
}

void BaseGameState::Unsubscribe() {
    m_levelExit->OnReturnToMenuEvent().Unsubscribe(this, &BaseGameState::OnReturnToMenu);
    m_levelResult->OnLevelRestartEvent().Unsubscribe(this, &BaseGameState::OnLevelRestart);
    m_levelResult->OnLevelCompleteEvent().Unsubscribe(this, &BaseGameState::OnLevelComplete);
    m_stateComplete->OnStateCompleteEvent().Unsubscribe(this, &BaseGameState::OnStateComplete);
    m_subscribed = false;
}

BaseGameState* BaseGameState::CameFrom() const {
    BaseGameState* current = m_gameState->CurrentState();
    return current && current != this ? current : m_gameState->PreviewState();
}

void BaseGameState::SetTrigger(std::string_view trigger) const {
    if (m_stateMachine) m_stateMachine->SetTrigger(trigger);
}

int BaseGameState::GetInteger(std::string_view parameter) const {
    return m_stateMachine ? m_stateMachine->GetInteger(parameter) : 0;
}

void BaseGameState::SetInteger(std::string_view parameter, int value) const {
    if (m_stateMachine) m_stateMachine->SetInteger(parameter, value);
}

}  // namespace Tolmo::GameCore::Gameplay
