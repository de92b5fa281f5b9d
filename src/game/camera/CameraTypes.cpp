/*
 * Makes the camera components and the two animator state behaviours available by name, each kind
 * through its own registry.
 */
#include "game/camera/CameraTypes.h"

#include "game/camera/CameraStates.h"
#include "game/template/ComponentParams.h"
#include "platform/engine/StateMachineBehaviour.h"

namespace Content::VaultrunContent {

// The strings are the lookup keys, so renaming a class must leave its string alone unless the data
// that uses it changes too.
void RegisterCameraTypes() {
    RegisterComponent<CameraStatesManager>("CameraStatesManager");
    RegisterComponent<FollowPlayerCameraState>("FollowPlayerCameraState");
    RegisterComponent<ResultCameraState>("ResultCameraState");
    RegisterComponent<ShooterPhaseCameraState>("ShooterPhaseCameraState");
    RegisterComponent<CameraStateSwitcher>("CameraStateSwitcher");
    platform::engine::StateMachineBehaviourRegistry::Register<RandomAnimation>("RandomAnimation");
    platform::engine::StateMachineBehaviourRegistry::Register<TriggerSchedule>("TriggerSchedule");
}

}  // namespace Content::VaultrunContent
