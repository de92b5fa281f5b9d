// The followers' side of a level as far as the run needs it now: the follower type, the player's list of
// joined followers, and the finish-follower sets the level chooses from at the end of the track. Joining,
// formations and walking to the finish come with the followers themselves.
#pragma once

#include <vector>

#include "game/template/TemplateParams.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

class Player;

class Follower : public platform::engine::Component {};

// On the player object: the followers that joined.
class FollowersPickuper : public platform::engine::Component {
public:
    const std::vector<platform::engine::Ref<Follower>>& Followers() const { return m_followers; }
    // The followers still there, in join order.
    std::vector<Follower*> LiveFollowers() const;
    void ResetData() { m_followers.clear(); }
    void ClearFollowers() { m_followers.clear(); }

private:
    std::vector<platform::engine::Ref<Follower>> m_followers;
};

// A rectangular area on the ground where followers stand at the finish.
class FinishFollowerBounds : public platform::engine::Component {
public:
    ObjectLink<platform::engine::BoxCollider> m_boxCollider;

    // The collider's own size x × size z; 0 without a collider.
    float Area() const;

    void Awake() override;
};

// A set of finish areas, chosen when the pool filling degree lies in its success range.
class FinishFollowersPoints : public platform::engine::Component {
public:
    // x = lower bound, y = upper bound of the pool filling degree.
    platform::engine::Vector2 m_successRatioRange{0, 1};

    platform::engine::Vector2 SuccessRatioRange() const { return m_successRatioRange; }
    const std::vector<FinishFollowerBounds*>& FinishFollowerBoundsList() const { return m_finishFollowerBoundsList; }

    // Raised once with the set when every follower given to it has arrived: at once when it was given none.
    platform::engine::EventSink<FinishFollowersPoints&> EventFollowersPositionReached() {
        return m_eventFollowersPositionReached.Sink();
    }
    void SetFollowers(Player& player, const std::vector<Follower*>& followers);

    void Awake() override;

private:
    std::vector<FinishFollowerBounds*> m_finishFollowerBoundsList;
    platform::engine::Ref<Player> m_player;
    platform::engine::Event<FinishFollowersPoints&> m_eventFollowersPositionReached;
};

}  // namespace Content::VaultrunContent
