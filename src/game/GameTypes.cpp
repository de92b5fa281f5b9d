/*
 * Registers the framework's core types and then the game's, with one call for each folder included
 * above. The naming itself is done in those functions; this one fixes which run and in what order.
 */
#include "game/GameTypes.h"

#include "game/camera/CameraTypes.h"
#include "game/followers/FollowersTypes.h"
#include "game/gates/GatesTypes.h"
#include "game/generation/GenerationTypes.h"
#include "game/level/LevelTypes.h"
#include "game/model/ModelTypes.h"
#include "game/phases/PhasesTypes.h"
#include "game/pickups/PickupsTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/states/StatesTypes.h"
#include "game/template/TemplateTypes.h"
#include "game/ui/UITypes.h"
#include "tolmo/setup/GameCoreInstallation.h"

namespace Content::VaultrunContent {

void RegisterGameTypes() {
    // The framework's names go in ahead of the game's own; a folder that gains a registration
    // function needs its call added to the list below.
    Tolmo::GameCore::RegisterGameCoreTypes();
    // Each folder names its own types, the ground floor first.
    RegisterModelTypes();
    RegisterTemplateTypes();
    RegisterUITypes();
    RegisterStatesTypes();
    RegisterCameraTypes();
    RegisterGatesTypes();
    RegisterPlayerTypes();
    RegisterPickupsTypes();
    RegisterFollowersTypes();
    RegisterPhasesTypes();
    RegisterLevelTypes();
    RegisterGenerationTypes();
}

}  // namespace Content::VaultrunContent
