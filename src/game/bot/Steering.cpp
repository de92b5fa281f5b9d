/*
 * Turns the level as it stands into one finger position per call. Budget objects and followers
 * with a positive decision become sideways and forward distances with a money worth, a score over
 * evenly spaced lanes picks the target offset, and the camera's projection turns the remaining
 * sideways distance into pixels. Between calls only a caller's SteeringLists carries state: it
 * keeps the budget objects until a level with another id comes.
 */
#include "game/bot/Steering.h"

#include <algorithm>
#include <cmath>

#include "game/followers/Follower.h"
#include "game/followers/FollowersManager.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/pickups/BudgetObject.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

using platform::engine::Vector2;
using platform::engine::Vector3;

float Steering::ChooseOffset(float currentOffset, float clamp, int money, const std::vector<SteeringPickup>& ahead) {
    constexpr int kLanes = 13;
    float best = currentOffset;
    float bestScore = -1e30f;
    for (int lane = 0; lane < kLanes; ++lane) {
        // Dividing by kLanes - 1 puts a lane on both edges: with a clamp of 3 they run from -3 to
        // 3 in steps of 0.5.
        const float offset = -clamp + 2 * clamp * static_cast<float>(lane) / static_cast<float>(kLanes - 1);
        float score = 0;
        // Example: a pickup of 50, 4 ahead and 0.4 off the lane, adds 50 * 0.5 / 5 = 5 to the
        // score.
        for (const SteeringPickup& pickup : ahead) {
            if (pickup.ahead <= 0 || pickup.ahead > kLookAhead) continue;
            const float miss = std::fabs(pickup.lateral - offset);
            if (miss >= kReach) continue;
            // Each cost is held against the money in hand alone, not against what other pickups on
            // the lane would add or take. With 20 in hand a cost of 30 is ignored, while one of 15
            // counts.
            if (pickup.money < 0 && money + pickup.money < 0) continue;
            // Straight at a pickup is surer than its edge.
            score += static_cast<float>(pickup.money) * (1.0f - miss / kReach) / (1.0f + pickup.ahead);
        }
        // Among equal lanes the nearest wins, so the finger does not wander.
        score -= 0.001f * std::fabs(offset - currentOffset);
        if (score > bestScore) {
            bestScore = score;
            best = offset;
        }
    }
    return best;
}

const std::vector<SteeringPickup>& SteeringLists::PickupsAhead(const VaultrunLevelInfo& level, const Player& player) {
    // The hierarchy is walked only when the id changes. The refs are kept across frames, and
    // objects destroyed since are passed over below.
    if (level.InstanceId() != m_level) {
        m_level = level.InstanceId();
        m_budgets.clear();
        for (BudgetObject* budget : level.GetGameObject().GetComponentsInChildren<BudgetObject>(true)) {
            m_budgets.emplace_back(budget);
        }
    }
    std::vector<SteeringPickup>& pickups = m_ahead;
    pickups.clear();
    // The parent's frame is the one the player's LocalPosition is in, so lateral can be compared
    // with the current offset. Without a parent the player's own frame serves, and playerAhead
    // comes out as 0.
    const platform::engine::Transform* frame = player.GetTransform().Parent();
    if (!frame) frame = &player.GetTransform();
    const float playerAhead = frame->InverseTransformPoint(player.GetTransform().Position()).z;
    for (const auto& ref : m_budgets) {
        // What a walk of the level's active objects would find now.
        const BudgetObject* budget = ref.Get();
        if (!budget || budget->IsDestroyPending() || !budget->GetGameObject().ActiveInHierarchy()) continue;
        if (budget->IsCollect()) continue;
        const Vector3 local = frame->InverseTransformPoint(budget->GetTransform().Position());
        pickups.push_back({local.x, local.z - playerAhead, budget->AddedMoney()});
    }
    // A follower that regards the player joins it when met: worth going for, as a person would.
    if (const auto* manager = level.GetComponent<FollowersManager>()) {
        manager->ForEachFollower([&](const Follower& follower) {
            if (!follower.IsPositiveDecision()) return;
            const Vector3 local = frame->InverseTransformPoint(follower.GetTransform().Position());
            pickups.push_back({local.x, local.z - playerAhead, Steering::kFollowerWorth});
        });
    }
    return pickups;
}

std::vector<SteeringPickup> Steering::PickupsAhead(const VaultrunLevelInfo& level, const Player& player) {
    SteeringLists lists;
    // The call returns a reference into the local lists, so the result has to leave here by value.
    return lists.PickupsAhead(level, player);
}

Vector2 Steering::FingerTarget(Vector2 finger, float currentOffset, float targetOffset, const Player& player,
                               const platform::engine::Camera& camera) {
    const PlayerMovement* movement = player.Movement();
    const float factor = player.Config().SidesMovementMultipleDelta();
    // Without a movement there is no depth to project at, and a zero factor would be divided by
    // below, so the finger stays where it is.
    if (!movement || factor == 0) return finger;
    const float distance = movement->m_distance;
    const Vector3 a = camera.ScreenToWorldPoint({finger.x, finger.y, distance});
    const Vector3 b = camera.ScreenToWorldPoint({finger.x + 1, finger.y, distance});
    const float worldPerPixel = b.x - a.x;
    if (std::fabs(worldPerPixel) < 1e-6f) return finger;
    // To move 2 units with a factor of 2 and 0.01 units per pixel, the finger goes 2 / 2 / 0.01 =
    // 100 pixels.
    const float pixels = (targetOffset - currentOffset) / factor / worldPerPixel;
    // A finger stays on the screen; the next frames make up the rest.
    const float limit = static_cast<float>(camera.PixelWidth()) * 0.25f;
    return {std::clamp(finger.x + std::clamp(pixels, -limit, limit), 0.0f, static_cast<float>(camera.PixelWidth())),
            finger.y};
}

Vector2 Steering::FingerPosition(const VaultrunLevelInfo& level, const Player& player, Vector2 finger,
                                 const platform::engine::Camera& camera) {
    SteeringLists lists;
    return FingerPosition(level, player, finger, camera, lists);
}

Vector2 Steering::FingerPosition(const VaultrunLevelInfo& level, const Player& player, Vector2 finger,
                                 const platform::engine::Camera& camera, SteeringLists& lists) {
    const float current = player.GetTransform().LocalPosition().x;
    const float target =
        ChooseOffset(current, player.Config().ClampOffset(), player.MoneyCount(), lists.PickupsAhead(level, player));
    return FingerTarget(finger, current, target, player, camera);
}

}  // namespace Content::VaultrunContent
