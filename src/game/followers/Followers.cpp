/*
 * Keeps the joined-follower list readable after followers vanish, and gives the finish its
 * standing areas and its arrival event. FinishFollowersPoints gathers its child areas in Awake, so
 * its list is empty until then.
 */
#include "game/followers/Followers.h"

#include "game/player/Player.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

std::vector<Follower*> FollowersPickuper::LiveFollowers() const {
    std::vector<Follower*> live;
    for (const auto& follower : m_followers) {
        if (follower) live.push_back(follower.Get());
    }
    return live;
}

void FinishFollowerBounds::Awake() {
    ResolveLink(m_boxCollider, *this, "boxCollider");
    if (!m_boxCollider && m_boxCollider.Path().empty())
        m_boxCollider.Set(GetComponent<platform::engine::BoxCollider>());
}

float FinishFollowerBounds::Area() const {
    if (!m_boxCollider) return 0;
    const platform::engine::Vector3 size = m_boxCollider->Size();
    // Height is ignored: a box of size 2 × 3 × 4 gives 8.
    return size.x * size.z;
}

void FinishFollowersPoints::Awake() {
    m_finishFollowerBoundsList = GetGameObject().GetComponentsInChildren<FinishFollowerBounds>(true);
}

void FinishFollowersPoints::SetFollowers(Player& player, const std::vector<Follower*>& followers) {
    m_player = &player;
    // Followers cannot join yet, so there is never anyone to walk: the set is done at once.
    (void)followers;
    // Listeners run before SetFollowers returns, so they must have subscribed before the call.
    m_eventFollowersPositionReached.Invoke(*this);
}

}  // namespace Content::VaultrunContent
