// The phases folder's classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class Aiming;
class PointTrajectory;
class PoolFinishPhase;
class PoolFinishPlatform;
class ShooterPhase;

}  // namespace Content::VaultrunContent
