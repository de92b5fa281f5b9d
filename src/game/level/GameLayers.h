// The game's physics layers and which of them meet. Thrown money and trajectory points must not touch the
// player, the phase platforms' entry triggers, each other or the ground; the ground is only cast at.
// Content names the layers by number ("Tag" entries of templates).
#pragma once

namespace Content::VaultrunContent {

struct GameLayers {
    static constexpr int kMoney = 8;
    static constexpr int kTrajectory = 9;
    static constexpr int kPlayer = 10;
    static constexpr int kPlatform = 11;
    static constexpr int kGround = 12;

    // Names the layers and sets which pairs collide, in the current world. Idempotent.
    static void Apply();
};

}  // namespace Content::VaultrunContent
