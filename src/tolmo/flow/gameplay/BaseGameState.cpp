/*
 * Drives one state of the flow graph from injection through entry, update and exit to destruction.
 * Inject must come before the first entry, because the listener and the request signals come from
 * the objects it resolves. Entry connects the request handlers, raises the active flag, runs
 * OnEnter and then tells the listener; exit undoes this in the opposite order. The trigger and
 * integer methods steer the graph through the animator that the base OnInit stores.
 */
#include "tolmo/flow/gameplay/BaseGameState.h"

#include "platform/di/DiContainer.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Check.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/configs/GameCoreConfig.h"
#include "tolmo/flow/gameplay/BaseGameStateBind.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/level/LevelLoader.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/flow/main/UserExtension.h"

namespace Tolmo::GameCore::Gameplay {

using platform::di::DiContainer;

namespace {
std::string NoStateMachine(const BaseGameState& state, std::string_view what, std::string_view name) {
    return "no state machine bound to " + StateManagerProxy::StateName(state) + " for " + std::string(what) + " \"" +
           std::string(name) + "\"";
}
std::string NotInjected(const BaseGameState& state) {
    return StateManagerProxy::StateName(state) + " reached by its state machine before it was injected";
}
}  // namespace

BaseGameState::~BaseGameState() {
    // A state machine destroyed mid-state never reports the exit: nothing may keep calling this object.
    // The request connections go with the object; the proxy must forget it as current or previous.
    UnsubscribeRequests();
    // Null if the object was never injected. The derived part is already destroyed here, so a
    // virtual call made on this object would reach the base version.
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
    // Runs last, so an override can already use the base accessors.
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
    ENGINE_CHECK(m_gameStateListener, NotInjected(*this));
    if (!m_isInit) {
        // Set before the call, so OnInit is not repeated on later entries and IsInit() is already
        // true inside it.
        m_isInit = true;
        OnInit(animator);
    }
    // Connected before OnEnter, so a request raised from inside that hook finds this state's
    // handlers in place.
    SubscribeRequests();
    m_isOnState = true;
    OnEnter();
    // Reported last: during OnEnter the listener has not yet heard of this entry, a case CameFrom
    // allows for.
    m_gameStateListener->OnStateEnter(*this);
}

void BaseGameState::OnStateUpdate(platform::engine::Animator&, const platform::engine::AnimatorStateInfo&, int) {
    OnUpdate();
}

void BaseGameState::OnStateExit(platform::engine::Animator&, const platform::engine::AnimatorStateInfo&, int) {
    ENGINE_CHECK(m_gameStateListener, NotInjected(*this));
    // OnExit still runs with the handlers connected and IsOnState() true; only the listener has
    // been told by then.
    m_gameStateListener->OnStateExit(*this);
    OnExit();
    m_isOnState = false;
    UnsubscribeRequests();
}

// Each callback calls the most derived override.
void BaseGameState::SubscribeRequests() {
    m_onStateCompleteConnection = m_stateComplete->OnStateCompleteEvent().Subscribe([this] { OnStateComplete(); });
    m_onLevelCompleteConnection = m_levelResult->OnLevelCompleteEvent().Subscribe([this] { OnLevelComplete(); });
    m_onLevelRestartConnection = m_levelResult->OnLevelRestartEvent().Subscribe([this] { OnLevelRestart(); });
    m_onReturnToMenuConnection = m_levelExit->OnReturnToMenuEvent().Subscribe([this] { OnReturnToMenu(); });
}

void BaseGameState::UnsubscribeRequests() {
    // The destructor comes here too, even after a normal exit or with no entry at all, so these
    // calls also meet connections already closed or never opened.
    m_onReturnToMenuConnection.Disconnect();
    m_onLevelRestartConnection.Disconnect();
    m_onLevelCompleteConnection.Disconnect();
    m_onStateCompleteConnection.Disconnect();
}

BaseGameState* BaseGameState::CameFrom() const {
    BaseGameState* current = m_gameState->CurrentState();
    // Going from A to B: if B enters before A leaves, A is still current and is returned. If A
    // left first, current is null or this state, and PreviewState() gives A.
    return current && current != this ? current : m_gameState->PreviewState();
}

// The state machine is bound at the first entry (OnInit): firing or reading the graph before, or from an
// OnInit override that skipped the base, is a wiring fault.
std::string BaseGameState::TargetLevelId() const {
    return Main::UserExtension::GetTargetLevelId(User(), GameConfig());
}

void BaseGameState::SetTrigger(std::string_view trigger) const {
    ENGINE_CHECK(m_stateMachine, NoStateMachine(*this, "trigger", trigger));
    m_stateMachine->SetTrigger(trigger);
}

int BaseGameState::GetInteger(std::string_view parameter) const {
    ENGINE_CHECK_V(m_stateMachine, 0, NoStateMachine(*this, "parameter", parameter));
    return m_stateMachine->GetInteger(parameter);
}

void BaseGameState::SetInteger(std::string_view parameter, int value) const {
    ENGINE_CHECK(m_stateMachine, NoStateMachine(*this, "parameter", parameter));
    m_stateMachine->SetInteger(parameter, value);
}

}  // namespace Tolmo::GameCore::Gameplay
