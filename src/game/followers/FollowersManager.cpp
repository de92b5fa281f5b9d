/*
 * Fills a waiting list with the followers below the current level and passes on those that meet
 * the player with a positive decision. Injection has to come first: Init stores the collaborators
 * and subscribes to the state entry, and OnStateEntered builds the list. From then on Update asks
 * each waiting follower to check its distance, and the follower's reached event leads back to
 * OnTargetReached, which shrinks the very list Update is walking. Start makes up for a state entry
 * that came too early to be heard.
 */
#include "game/followers/FollowersManager.h"

#include "game/followers/Follower.h"
#include "game/followers/FollowersPickuper.h"
#include "game/model/GameDataModel.h"
#include "game/player/Player.h"
#include "game/states/CustomSubLevelStartState.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"

namespace Content::VaultrunContent {

using platform::engine::Ref;
using Tolmo::GameCore::Gameplay::StateManagerProxy;

void FollowersManager::Inject(platform::di::DiContainer& container) {
    auto* signalBus = container.TryResolve<platform::di::SignalBus>();
    auto* player = container.TryResolve<Player>();
    auto* gameDataModel = container.TryResolve<GameDataModel>();
    auto* stateManager = container.TryResolve<StateManagerProxy>();
    ENGINE_CHECK(signalBus && player && gameDataModel && stateManager,
                 "FollowersManager: the container lacks the signal bus, the player, the game data model or the "
                 "state manager");
    Init(*signalBus, *player, container, *gameDataModel, *stateManager);
}

void FollowersManager::Init(platform::di::SignalBus& signalBus, Player& player, platform::di::DiContainer& container,
                            GameDataModel& gameDataModel, StateManagerProxy& stateManager) {
    m_signalBus = &signalBus;
    m_player = player;
    m_container = &container;
    m_gameDataModel = &gameDataModel;
    m_stateManager = &stateManager;
    // A second Init must not add the listener twice. The flag also tells OnDestroy whether there
    // is anything to unsubscribe.
    if (!m_subscribed) {
        m_stateManager->StateEnterSubscribers().Subscribe<CustomSubLevelStartState>(m_stateListener);
        m_subscribed = true;
    }
    m_followersPickuper = player.GetComponent<FollowersPickuper>();
    ENGINE_CHECK(m_followersPickuper, "FollowersManager: the player has no followers pickuper");
    m_followersPickuper->ResetData();
}

std::vector<Follower*> FollowersManager::Followers() const {
    std::vector<Follower*> waiting;
    for (const Waiting& entry : m_followers) {
        // An entry whose follower is gone stays in m_followers and is passed over here, so the
        // result can be shorter than the list.
        if (entry.follower) waiting.push_back(entry.follower.Get());
    }
    return waiting;
}

void FollowersManager::OnStateEntered(Tolmo::GameCore::Gameplay::BaseGameState& /*state*/) {
    platform::engine::Component* level = m_gameDataModel ? m_gameDataModel->LevelComponent() : nullptr;
    ENGINE_CHECK(level && m_player, "FollowersManager: the sub-level started without a level or a player");
    // A level on its way out still hears the next one start: only the manager of the current level acts.
    if (!GetTransform().IsChildOf(level->GetTransform())) return;
    // Set before the search and even when the level has no followers, so that Start does not
    // search a second time.
    m_followersFound = true;
    // Entering the state again starts over; without this a follower still waiting would be listed
    // twice.
    m_followers.clear();
    Ref<FollowersManager> self(this);
    for (Follower* follower : level->GetGameObject().GetComponentsInChildren<Follower>(true)) {
        Ref<Follower> alive(follower);
        // Injection runs the follower's own code, which may destroy this manager or the follower.
        // The weak references are checked straight after it, before either raw pointer is used
        // again.
        platform::assets::InjectGameObject(follower->GetGameObject(), *m_container);
        if (!self) return;
        if (!alive) continue;
        Waiting entry;
        entry.follower = alive;
        entry.reached =
            follower->EventTargetReached().Subscribe([this](Follower& reached, Player&) { OnTargetReached(reached); });
        // Listed before SetPersonForDecision: should the follower report the player reached during
        // that call, OnTargetReached finds the entry and removes it.
        m_followers.push_back(std::move(entry));
        follower->SetPersonForDecision(*m_player.Get());
        if (!self) return;
    }
}

void FollowersManager::Start() {
    // Not injected (a level only looked at), or found already: nothing was missed.
    if (m_followersFound || !m_stateManager || !m_gameDataModel) return;
    // Only the manager of the level initialised last can have missed its entry.
    platform::engine::Component* level = m_gameDataModel->LevelComponent();
    if (!level || !GetTransform().IsChildOf(level->GetTransform())) return;
    // The cast gives null for any other state or none; the followers are then left to the
    // subscription made in Init.
    if (auto* state = dynamic_cast<CustomSubLevelStartState*>(m_stateManager->CurrentState())) OnStateEntered(*state);
}

void FollowersManager::Update() {
    // From the last to the first: a follower that meets the player leaves the list on the way.
    for (size_t i = m_followers.size(); i-- > 0;) {
        // One check can remove several entries. If the call at i = 4 shrinks the list from 5 to 2,
        // indexes 3 and 2 are skipped and the walk goes on at 1.
        if (i >= m_followers.size()) continue;
        if (Follower* follower = m_followers[i].follower.Get()) follower->CheckTargetDistance();
    }
}

void FollowersManager::OnTargetReached(Follower& follower) {
    // Erasing the entry drops its connection while the event is still being raised, so the weak
    // reference tells afterwards whether the follower still exists.
    Ref<Follower> met(follower);
    std::erase_if(m_followers, [&](const Waiting& entry) { return entry.follower.Get() == &follower; });
    if (!met || !met->IsPositiveDecision()) return;
    ENGINE_CHECK(m_followersPickuper, "FollowersManager: the player's followers pickuper is gone");
    m_followersPickuper->AddFollowers({met.Get()});
}

void FollowersManager::OnDestroy() {
    if (m_subscribed && m_stateManager) {
        m_stateManager->StateEnterSubscribers().Unsubscribe<CustomSubLevelStartState>(m_stateListener);
    }
    m_subscribed = false;
    m_followers.clear();
}

}  // namespace Content::VaultrunContent
