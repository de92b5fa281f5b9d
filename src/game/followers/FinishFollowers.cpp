/*
 * Spreads a group of followers over the finish areas and reports once when none is left walking.
 * SetFollowers draws an area for each follower, with larger areas drawn more often, and gives
 * those in one area evenly spaced positions. Update then moves them each frame, and an arrival
 * takes its follower off the shared walking list, turns it to the player and starts its dance. The
 * event fires when that list runs empty, by arrival or because the last followers were destroyed.
 */
#include "game/followers/FinishFollowers.h"

#include <algorithm>
#include <cmath>

#include "game/followers/Follower.h"
#include "game/player/Player.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace Content::VaultrunContent {

using platform::engine::Ref;
using platform::engine::Vector2;
using platform::engine::Vector3;

// ---- bounds ----

void FinishFollowerBounds::Awake() {
    ResolveLink(m_boxCollider, *this, "boxCollider");
    // Only an empty link falls back to the collider on the same object. A path that could not be
    // resolved leaves the collider null, which gives an area of 0 and no positions.
    if (!m_boxCollider && m_boxCollider.Path().empty())
        m_boxCollider.Set(GetComponent<platform::engine::BoxCollider>());
}

float FinishFollowerBounds::Area() const {
    if (!m_boxCollider) return 0;
    const Vector3 size = m_boxCollider->Size();
    return size.x * size.z;
}

// Lays out a grid whose row count follows the box's proportions. For 10 followers in a box 4 wide
// and 2 deep, ex / ez + 1 is 3, so there are 3 rows of up to 4, filled as 4, 4 and 2.
std::vector<Vector3> FinishFollowerBounds::GetPositions(int positionsCount) const {
    std::vector<Vector3> positions;
    if (!m_boxCollider || positionsCount <= 0) return positions;
    const platform::engine::Bounds box = m_boxCollider->Bounds();
    const Vector3 min = box.Min();
    const Vector3 size = box.Size();
    const double ex = size.x * 0.5;
    const double ez = size.z * 0.5;
    const double count = positionsCount;
    // A box with no depth holds one row (its aspect would divide by zero).
    const int rows = ez > 0 ? std::max(1, static_cast<int>(std::floor(count / (ex / ez + 1)))) : 1;
    const int perRow = static_cast<int>(std::ceil(count / rows));
    positions.reserve(static_cast<size_t>(positionsCount));
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= perRow; ++j) {
            // Dividing by one more than the count keeps positions off the edges: 4 in a row stand
            // at 1/5, 2/5, 3/5 and 4/5 of the width.
            positions.emplace_back(min.x + size.x * static_cast<float>(j) / static_cast<float>(perRow + 1), min.y,
                                   min.z + size.z * static_cast<float>(i) / static_cast<float>(rows + 1));
            if (static_cast<int>(positions.size()) == positionsCount) return positions;
        }
    }
    return positions;
}

// ---- set ----

void FinishFollowersPoints::Awake() {
    m_finishFollowerBoundsList.clear();
    for (FinishFollowerBounds* bounds : GetGameObject().GetComponentsInChildren<FinishFollowerBounds>(true))
        m_finishFollowerBoundsList.emplace_back(bounds);
}

std::vector<Follower*> FinishFollowersPoints::FinishFollowers() const {
    std::vector<Follower*> walking;
    for (const Walking& entry : m_finishFollowers) {
        if (entry.follower) walking.push_back(entry.follower.Get());
    }
    return walking;
}

// Gives each area a slice of 0 to 1 in proportion to its size: areas of 2 and 6 get 0 to 0.25 and
// 0.25 to 1. A destroyed entry keeps its place with a slice of no width.
FinishFollowersPoints::BoundsProbabilities FinishFollowersPoints::CalculateBoundsProbabilities(
    const std::vector<Ref<FinishFollowerBounds>>& list) {
    float total = 0;
    for (const auto& bounds : list) total += bounds ? bounds->Area() : 0;
    BoundsProbabilities ranges;
    // No area to share (content checks refuse such sets): no usable bounds rather than ranges of NaN.
    if (!(total > 0)) return ranges;
    float start = 0;
    for (const auto& bounds : list) {
        const float end = start + (bounds ? bounds->Area() : 0) / total;
        ranges.emplace_back(bounds, Vector2(start, end));
        start = end;
    }
    return ranges;
}

FinishFollowerBounds* FinishFollowersPoints::BoundsForDraw(const BoundsProbabilities& map, float r) {
    for (const auto& [bounds, range] : map) {
        // Both ends are excluded, so a draw of exactly 0 or on a border matches no slice and falls
        // to the first entry below.
        if (range.x < r && r < range.y) return bounds.Get();
    }
    return map.empty() ? nullptr : map.front().first.Get();
}

FinishFollowerBounds* FinishFollowersPoints::GetRandomFinishFollowerBounds(const BoundsProbabilities& map) {
    return BoundsForDraw(map, platform::engine::Random::Value());
}

FinishFollowersPoints::FollowersOfBounds FinishFollowersPoints::GetFollowersOfBounds(
    const std::vector<Follower*>& followers, const BoundsProbabilities& map) {
    FollowersOfBounds assigned;
    for (Follower* follower : followers) {
        FinishFollowerBounds* bounds = nullptr;
        // A draw can give null when the map is empty or the chosen bounds are gone. The limit
        // keeps this from looping forever, and a follower still without bounds is left out.
        for (int draw = 0; draw < kMaxDraws && !bounds; ++draw) bounds = GetRandomFinishFollowerBounds(map);
        if (!bounds) continue;
        auto entry = std::find_if(assigned.begin(), assigned.end(),
                                  [bounds](const auto& pair) { return pair.first.Get() == bounds; });
        if (entry == assigned.end()) {
            assigned.emplace_back(Ref<FinishFollowerBounds>(bounds), std::vector<Follower*>{});
            entry = std::prev(assigned.end());
        }
        entry->second.push_back(follower);
    }
    return assigned;
}

// Returns true if followers are on their way or there were none to send, in which case the event
// has already fired. False means that none could be placed, and no event comes from this call.
bool FinishFollowersPoints::SetFollowers(Player& player, const std::vector<Follower*>& followers) {
    if (followers.empty()) {
        m_eventFollowersPositionReached.Invoke(*this);
        return true;
    }
    m_player = player;
    const FollowersOfBounds assigned =
        GetFollowersOfBounds(followers, CalculateBoundsProbabilities(m_finishFollowerBoundsList));
    for (const auto& [bounds, walking] : assigned) {
        if (!bounds) continue;
        const std::vector<Vector3> positions = bounds->GetPositions(static_cast<int>(walking.size()));
        for (size_t i = 0; i < walking.size() && i < positions.size(); ++i) {
            Follower* follower = walking[i];
            Walking entry;
            entry.follower = follower;
            entry.arrived = follower->EventFinishPositionReached().Subscribe(
                [this](Follower& arrived) { OnFollowerArrived(arrived); });
            // The entry is listed before the follower gets its position, so an arrival reported
            // from within that call would still find it to remove.
            m_finishFollowers.push_back(std::move(entry));
            follower->SetFinishPosition(positions[i]);
        }
    }
    return !m_finishFollowers.empty();
}

// The event needs a removal in this very frame; testing for an empty list alone would fire it
// again on each later frame.
void FinishFollowersPoints::Update() {
    // A follower destroyed on its way is no longer walking; the rest still report when they are there.
    if (std::erase_if(m_finishFollowers, [](const Walking& entry) { return !entry.follower; }) > 0 &&
        m_finishFollowers.empty()) {
        m_eventFollowersPositionReached.Invoke(*this);
        return;
    }
    // From the last to the first: an arrival leaves the list on the way.
    for (size_t i = m_finishFollowers.size(); i-- > 0;) {
        // Listeners may remove more than the follower that arrived, so the index is checked
        // against the current size each time.
        if (i >= m_finishFollowers.size()) continue;
        if (Follower* follower = m_finishFollowers[i].follower.Get()) follower->MoveToFinishPosition();
    }
}

void FinishFollowersPoints::OnFollowerArrived(Follower& follower) {
    // The calls below may run code that destroys this set or the follower, so both are held by
    // refs and tested again before use.
    Ref<FinishFollowersPoints> self(this);
    Ref<Follower> arrived(follower);
    std::erase_if(m_finishFollowers, [&](const Walking& entry) { return entry.follower.Get() == &follower; });
    // Another listener of the arrival may have taken the follower away already.
    if (arrived && m_player) arrived->RotateTo(m_player->GetTransform().Position(), 0.5f);
    if (arrived) arrived->PlayDance();
    if (self && m_finishFollowers.empty()) m_eventFollowersPositionReached.Invoke(*this);
}

void FinishFollowersPoints::ReadParams(ParamReader& p) {
    p.Read("successRatioRange", m_successRatioRange);
}

void FinishFollowerBounds::ReadParams(ParamReader& p) {
    ReadLink(p, "boxCollider", m_boxCollider);
}

}  // namespace Content::VaultrunContent
