// On the player: the followers that joined, each given a free slot of a formation behind the player
// (rows of m_columnsCount, with a random displacement), and moved after it every frame. A follower that
// turns to disregard leaves the formation; slots come back only with ResetData.
#pragma once

#include <cstdint>
#include <vector>

#include "game/followers/FollowersFwd.h"
#include "game/player/PlayerFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

class FollowersPickuper : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    ObjectLink<Player> m_player;
    int32_t m_columnsCount = 6;
    // Column spacing (x), row spacing (y).
    platform::engine::Vector2 m_positionSpacing{1, 1};
    // Largest random displacement per axis, either sign.
    platform::engine::Vector2 m_positionError{0.4f, 0.4f};
    // The forward offset is never larger than this.
    float m_maxOffsetY = -1;
    int32_t m_maxFollowers = 50;
    int32_t m_followersForRandomizingCount = 5;

    // The joined followers still there, in join order.
    std::vector<Follower*> Followers() const;
    const std::vector<int32_t>& AvailableFollowerIndexes() const { return m_availableFollowerIndexesList; }

    // Every slot free again, no follower joined.
    void ResetData();
    // Each follower takes a slot drawn from the first free ones. When fewer slots are free than a join
    // draws from, nobody joins: the followers keep standing and the formation stays as it is.
    void AddFollowers(const std::vector<Follower*>& followers);
    void ClearFollowers();

    // The offset (x sideways, y forward) of `slot`, before the random displacement.
    platform::engine::Vector2 SlotOffset(int32_t slot) const;

    void Awake() override;
    void LateUpdate() override;

private:
    struct Joined {
        platform::engine::Ref<Follower> follower;
        platform::engine::Connection disregard;
    };

    void OnFollowerDisregard(Follower& follower);

    std::vector<Joined> m_followers;
    std::vector<int32_t> m_availableFollowerIndexesList;
    std::vector<platform::engine::Ref<Follower>> m_moving;  // this frame's walk, kept to spare allocations
    std::vector<int32_t> m_spareCandidates;
};

}  // namespace Content::VaultrunContent
