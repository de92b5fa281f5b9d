// Steering for the bot, without any window: from the level as it stands, the sideways offset to aim for
// (towards money the player can take, away from costs) and the finger position that moves the player there.
// The autoplay loop presses the finger down once and then moves it to FingerPosition every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "game/level/LevelFwd.h"
#include "game/pickups/PickupsFwd.h"
#include "game/player/PlayerFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

struct SteeringPickup {
    float lateral = 0;  // sideways offset from the track centre
    float ahead = 0;    // distance in front of the player along the track
    int money = 0;
};

// What steering reads of a level, gathered once per level and reused from frame to frame, so a frame of
// steering neither walks the level's hierarchy nor allocates.
class SteeringLists {
public:
    // The level's uncollected budget objects and the followers that would join, in the player's frame along
    // the track (valid until the next call).
    const std::vector<SteeringPickup>& PickupsAhead(const VaultrunLevelInfo& level, const Player& player);

private:
    uint64_t m_level = 0;  // by id, not address: a new level may be made where the last one was freed
    // Every budget object of the level, active or not; a level makes no new ones while it is played.
    std::vector<platform::engine::Ref<BudgetObject>> m_budgets;
    std::vector<SteeringPickup> m_ahead;
};

class Steering {
public:
    // Pickups within this distance ahead count, nearer ones more.
    static constexpr float kLookAhead = 10;
    // A pickup this close sideways is taken on the way.
    static constexpr float kReach = 0.8f;
    // What a follower that would join counts for, in money.
    static constexpr int kFollowerWorth = 60;

    // The best offset within ±clamp: the most money reachable ahead (a cost counts only when the player could
    // pay it, since one it cannot pay is passed through), the nearest to the current offset among equals.
    static float ChooseOffset(float currentOffset, float clamp, int money, const std::vector<SteeringPickup>& ahead);
    // The level's uncollected budget objects and the followers that would join, in the player's frame along
    // the track.
    static std::vector<SteeringPickup> PickupsAhead(const VaultrunLevelInfo& level, const Player& player);
    // Where to move a finger now on the screen so the player's offset goes from current to target (the finger's
    // movement at the movement's distance from the camera, times the sideways factor, is the player's).
    static platform::engine::Vector2 FingerTarget(platform::engine::Vector2 finger, float currentOffset,
                                                  float targetOffset, const Player& player,
                                                  const platform::engine::Camera& camera);
    // All of it: the finger position for this frame.
    static platform::engine::Vector2 FingerPosition(const VaultrunLevelInfo& level, const Player& player,
                                                    platform::engine::Vector2 finger,
                                                    const platform::engine::Camera& camera);
    // The same, reading the level through lists kept by the caller.
    static platform::engine::Vector2 FingerPosition(const VaultrunLevelInfo& level, const Player& player,
                                                    platform::engine::Vector2 finger,
                                                    const platform::engine::Camera& camera, SteeringLists& lists);
};

}  // namespace Content::VaultrunContent
