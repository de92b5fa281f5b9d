/*
 * Ties the folder's component classes to the names they are registered under; Aiming is left out
 * because its pure virtual ShotCoroutine and CreateMoney mean it cannot be instantiated.
 */
#include "game/phases/PhasesTypes.h"

#include "game/phases/PointTrajectory.h"
#include "game/phases/PoolFinishPhase.h"
#include "game/phases/PoolFinishPlatform.h"
#include "game/phases/ShooterPhase.h"
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void RegisterPhasesTypes() {
    RegisterComponent<PoolFinishPlatform>("PoolFinishPlatform");
    RegisterComponent<PointTrajectory>("PointTrajectory");
    RegisterComponent<ShooterPhase>("ShooterPhase");
    RegisterComponent<PoolFinishPhase>("PoolFinishPhase");
}

}  // namespace Content::VaultrunContent
