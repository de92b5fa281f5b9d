// On a level: finds the level's followers when the sub-level starts, lets each watch the player, and hands
// the ones the player meets while they regard it to the player's formation. A follower met is never
// checked again, whatever it decided. Its injection resets the formation, so every level starts with all
// slots free.
#pragma once

#include <vector>

#include "game/followers/FollowersFwd.h"
#include "game/model/ModelFwd.h"
#include "game/player/PlayerFwd.h"
#include "platform/assets/IInjectable.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "tolmo/flow/FlowFwd.h"
#include "tolmo/flow/gameplay/BaseGameStateEvent.h"

namespace Content::VaultrunContent {

class FollowersManager : public platform::engine::Component, public platform::assets::IInjectable {
public:
    void Inject(platform::di::DiContainer& container) override;
    void Init(platform::di::SignalBus& signalBus, Player& player, platform::di::DiContainer& container,
              GameDataModel& gameDataModel, Tolmo::GameCore::Gameplay::StateManagerProxy& stateManager);

    // The followers that have not met the player yet.
    std::vector<Follower*> Followers() const;
    // The same, one by one, collecting nothing (read every frame).
    template <class F>
    void ForEachFollower(F&& visit) const {
        for (const Waiting& entry : m_followers) {
            if (Follower* follower = entry.follower.Get()) visit(*follower);
        }
    }

    // A level shown while the sub-level start state is already current heard no entry: its followers are
    // found once the level has been initialised, as its run starts then too.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Waiting {
        platform::engine::Ref<Follower> follower;
        platform::engine::Connection reached;
    };

    void OnStateEntered(Tolmo::GameCore::Gameplay::BaseGameState& state);
    void OnTargetReached(Follower& follower);

    platform::di::SignalBus* m_signalBus = nullptr;
    platform::engine::Ref<Player> m_player;
    platform::di::DiContainer* m_container = nullptr;
    GameDataModel* m_gameDataModel = nullptr;
    Tolmo::GameCore::Gameplay::StateManagerProxy* m_stateManager = nullptr;
    platform::engine::Ref<FollowersPickuper> m_followersPickuper;
    std::vector<Waiting> m_followers;
    bool m_subscribed = false;
    bool m_followersFound = false;
    // Weak, so a manager that is gone is never called.
    Tolmo::GameCore::Gameplay::BaseGameStateEvent::Listener m_stateListener{
        [self = platform::engine::Ref<FollowersManager>(this)](Tolmo::GameCore::Gameplay::BaseGameState& state) {
            if (self) self->OnStateEntered(state);
        }};
};

}  // namespace Content::VaultrunContent
