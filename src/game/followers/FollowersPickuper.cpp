/*
 * Keeps the joined followers in numbered slots, turns a slot into an offset from the player, and
 * drives the followers in LateUpdate. ResetData fills the list of free slots, which starts empty,
 * so nobody can join before it has run. AddFollowers draws from that list and subscribes to each
 * follower's disregard event, which takes the follower out of m_followers again. Calls into
 * followers may lead back into this object or destroy it, and the loops are written to bear that.
 */
#include "game/followers/FollowersPickuper.h"

#include <algorithm>
#include <cmath>

#include "game/followers/Follower.h"
#include "game/player/Player.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace Content::VaultrunContent {

using platform::engine::Random;
using platform::engine::Ref;
using platform::engine::Vector2;

void FollowersPickuper::Awake() {
    ResolveLink(m_player, *this, "player");
    // The player on the same object is used only when no path was given. A path that did not
    // resolve leaves the link empty, and AddFollowers then fails its check.
    if (!m_player && m_player.Path().empty()) m_player.Set(GetComponent<Player>());
}

std::vector<Follower*> FollowersPickuper::Followers() const {
    std::vector<Follower*> live;
    for (const Joined& joined : m_followers) {
        if (joined.follower) live.push_back(joined.follower.Get());
    }
    return live;
}

void FollowersPickuper::ResetData() {
    m_availableFollowerIndexesList.clear();
    for (int32_t i = 0; i < m_maxFollowers; ++i) m_availableFollowerIndexesList.push_back(i);
    m_followers.clear();
    // Room for every follower the level can bring, so that joining does not grow the lists.
    m_followers.reserve(m_availableFollowerIndexesList.size());
    m_spareCandidates.reserve(m_availableFollowerIndexesList.size());
    m_moving.reserve(m_availableFollowerIndexesList.size());
}

void FollowersPickuper::ClearFollowers() {
    // Unlike ResetData, this leaves the free slots as they are, so the slots of the followers
    // dropped stay taken.
    m_followers.clear();
}

Vector2 FollowersPickuper::SlotOffset(int32_t slot) const {
    const auto row = static_cast<float>(std::ceil(static_cast<double>(slot) / static_cast<double>(m_columnsCount)));
    const auto column = static_cast<float>(slot % m_columnsCount);
    const float columns = static_cast<float>(m_columnsCount);
    // The second x term centres the columns: with 6 columns and spacing 1 they run from -2.5 to
    // 2.5. Slot 8 has row ceil(8 / 6) = 2 and column 2, which gives x = 2 - 2.5 = -0.5 and y = -3.
    return {m_positionSpacing.x * column - m_positionSpacing.x * (columns - 1) * 0.5f,
            -m_positionSpacing.y * (row + 1)};
}

void FollowersPickuper::AddFollowers(const std::vector<Follower*>& followers) {
    ENGINE_CHECK(m_player, "the followers pickuper '" + GetGameObject().Name() + "' belongs to no player");
    // With the default count of 5, a single follower is given one of the first five free slots at
    // random, and needs five free to join; seven followers draw from seven.
    const size_t drawn = std::max(static_cast<size_t>(std::max(m_followersForRandomizingCount, 0)), followers.size());
    if (followers.empty() || m_availableFollowerIndexesList.size() < drawn) return;

    // The slots drawn, in the order they are handed out; the storage is kept between calls (a call made by
    // a follower's callback takes its own).
    std::vector<int32_t> candidates = std::move(m_spareCandidates);
    candidates.assign(m_availableFollowerIndexesList.begin(),
                      m_availableFollowerIndexesList.begin() + static_cast<std::ptrdiff_t>(drawn));
    // A Fisher-Yates shuffle from the back. It needs j to stay below k, as the first step would
    // otherwise reach past the end.
    for (size_t k = candidates.size(); k > 1; --k) {
        const auto j = static_cast<size_t>(Random::Range(0, static_cast<int>(k)));
        std::swap(candidates[k - 1], candidates[j]);
    }
    size_t next = 0;

    Ref<FollowersPickuper> self(this);
    for (Follower* follower : followers) {
        if (!self) return;
        if (!follower) continue;
        Joined joined;
        joined.follower = follower;
        joined.disregard =
            follower->EventDisregard().Subscribe([this](Follower& leaving, Player&) { OnFollowerDisregard(leaving); });
        m_followers.push_back(std::move(joined));

        // Null followers use up no slot, and at least followers.size() slots were drawn, so next
        // stays in range.
        const int32_t slot = candidates[next++];
        std::erase(m_availableFollowerIndexesList, slot);
        const Vector2 offset = SlotOffset(slot);
        const float sideways = offset.x + Random::Range(-m_positionError.x, m_positionError.x);
        // The limit is applied after the displacement: with the defaults, slot 0 at y = -1 and an
        // error of 0.3 gives -0.7, which is cut back to -1, while an error of -0.3 leaves -1.3.
        const float forward = std::min(offset.y + Random::Range(-m_positionError.y, m_positionError.y), m_maxOffsetY);
        follower->FollowPerson(*m_player.Get(), {sideways, forward});
    }
    if (self) m_spareCandidates = std::move(candidates);
}

// May run in the middle of LateUpdate, which is why that walks a copy and not m_followers.
void FollowersPickuper::OnFollowerDisregard(Follower& follower) {
    // Its slot stays taken.
    std::erase_if(m_followers, [&](const Joined& joined) { return joined.follower.Get() == &follower; });
}

void FollowersPickuper::LateUpdate() {
    // A follower may leave (or anything may go) while the others move.
    m_moving.clear();
    for (const Joined& joined : m_followers) m_moving.push_back(joined.follower);
    // A follower that leaves during this walk is still moved once more this frame, unless it has
    // been destroyed.
    for (size_t i = 0; i < m_moving.size(); ++i) {
        if (Follower* follower = m_moving[i].Get()) follower->Following();
    }
}

void FollowersPickuper::ReadParams(ParamReader& p) {
    ReadLink(p, "player", m_player);
    p.Read("columnsCount", m_columnsCount);
    p.Read("positionSpacing", m_positionSpacing);
    p.Read("positionError", m_positionError);
    p.Read("maxOffsetY", m_maxOffsetY);
    p.Read("maxFollowers", m_maxFollowers);
    p.Read("followersForRandomizingCount", m_followersForRandomizingCount);
}

}  // namespace Content::VaultrunContent
