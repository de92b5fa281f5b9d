// The finish-follower sets: at the end of the track the level hands the joined followers to the set its
// success range chooses. The set spreads them over its areas at random, each area drawn with a chance in
// proportion to its size, lays out a grid of positions inside each area, walks every follower to its
// position, turns it to the player and makes it dance; when the last has arrived it says so.
#pragma once

#include <utility>
#include <vector>

#include "game/followers/FollowersFwd.h"
#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

// A rectangular area on the ground (a box trigger) where followers stand at the finish.
class FinishFollowerBounds : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    // The collider's own size x × size z (unscaled, ignoring its height); 0 without a collider.
    float Area() const;
    // An even grid of `positionsCount` points strictly inside the collider's world box, at its floor.
    std::vector<platform::engine::Vector3> GetPositions(int positionsCount) const;

    void Awake() override;

private:
    // Settings, read by ReadParams.
    ObjectLink<platform::engine::BoxCollider> m_boxCollider;
};

class FinishFollowersPoints : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    // Each bounds with the range (start, end) of a draw in [0, 1] that picks it, in list order.
    using BoundsProbabilities =
        std::vector<std::pair<platform::engine::Ref<FinishFollowerBounds>, platform::engine::Vector2>>;
    // Each bounds with its followers, in the order bounds first received one.
    using FollowersOfBounds =
        std::vector<std::pair<platform::engine::Ref<FinishFollowerBounds>, std::vector<Follower*>>>;

    static constexpr int kMaxDraws = 4;

    // x = lower bound, y = upper bound of the pool filling degree.
    platform::engine::Vector2 m_successRatioRange{0, 1};

    platform::engine::Vector2 SuccessRatioRange() const { return m_successRatioRange; }
    // Every bounds under the set when it was created, in hierarchy order (null for one destroyed since).
    const std::vector<platform::engine::Ref<FinishFollowerBounds>>& FinishFollowerBoundsList() const {
        return m_finishFollowerBoundsList;
    }
    // The followers still walking to their positions.
    std::vector<Follower*> FinishFollowers() const;

    // Raised once with the set when every follower given to it has arrived: at once when it was given none.
    platform::engine::EventSink<FinishFollowersPoints&> EventFollowersPositionReached() {
        return m_eventFollowersPositionReached.Sink();
    }
    // Distributes the followers and starts them walking. False when followers were given but none of them
    // could be placed (no usable bounds): then nothing walks and the event is never raised.
    bool SetFollowers(Player& player, const std::vector<Follower*>& followers);

    // A destroyed bounds counts as an area of 0.
    static BoundsProbabilities CalculateBoundsProbabilities(
        const std::vector<platform::engine::Ref<FinishFollowerBounds>>& finishFollowerBoundsList);
    // Draws up to kMaxDraws times per follower; one with no bounds drawn is left out (it keeps standing).
    static FollowersOfBounds GetFollowersOfBounds(const std::vector<Follower*>& followers,
                                                  const BoundsProbabilities& boundsProbabilities);
    // The first bounds whose open range holds a uniform draw in [0, 1], else the first of the map.
    static FinishFollowerBounds* GetRandomFinishFollowerBounds(const BoundsProbabilities& boundsProbabilities);
    static FinishFollowerBounds* BoundsForDraw(const BoundsProbabilities& boundsProbabilities, float r);

    void Awake() override;
    void Update() override;

private:
    struct Walking {
        platform::engine::Ref<Follower> follower;
        platform::engine::Connection arrived;
    };

    void OnFollowerArrived(Follower& follower);

    std::vector<platform::engine::Ref<FinishFollowerBounds>> m_finishFollowerBoundsList;
    std::vector<Walking> m_finishFollowers;
    platform::engine::Ref<Player> m_player;
    platform::engine::Event<FinishFollowersPoints&> m_eventFollowersPositionReached;
};

}  // namespace Content::VaultrunContent
