// Steering for the bot, without any window: from the level as it stands, the sideways offset to aim for
// (towards money the player can take, away from costs) and the finger position that moves the player there.
// The autoplay loop presses the finger down once and then moves it to FingerPosition every frame.
#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace platform::engine {
class Camera;
}

namespace Content::VaultrunContent {

class VaultrunLevelInfo;
class Player;

struct SteeringPickup {
    float lateral = 0;  // sideways offset from the track centre
    float ahead = 0;    // distance in front of the player along the track
    int money = 0;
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
};

}  // namespace Content::VaultrunContent
