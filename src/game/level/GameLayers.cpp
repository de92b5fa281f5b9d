/*
 * Gives the game's layers their names and switches off the collisions between them that play must
 * not have.
 */
#include "game/level/GameLayers.h"

#include "platform/engine/Physics.h"

namespace Content::VaultrunContent {

using platform::engine::LayerMask;
using platform::engine::Physics;

void GameLayers::Apply() {
    LayerMask::SetLayerName(kMoney, "Money");
    LayerMask::SetLayerName(kTrajectory, "Trajectory");
    LayerMask::SetLayerName(kPlayer, "Player");
    LayerMask::SetLayerName(kPlatform, "Platform");
    LayerMask::SetLayerName(kGround, "Ground");
    // Both lists hold money and trajectory, so each also ignores itself and the other.
    for (int flying : {kMoney, kTrajectory}) {
        for (int other : {kMoney, kTrajectory, kPlayer, kPlatform}) Physics::IgnoreLayerCollision(flying, other);
    }
    // Runs over the engine's 32 layers, the ground's own included.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(kGround, layer);
}

}  // namespace Content::VaultrunContent
