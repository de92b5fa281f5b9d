// The camera folder's classes by name, for headers that only pass them around.
#pragma once

namespace Content::VaultrunContent {

class BaseCameraState;
class CameraStatesManager;
class ShooterPhaseCameraState;

}  // namespace Content::VaultrunContent
