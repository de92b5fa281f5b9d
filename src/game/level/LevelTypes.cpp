/*
 * Enters the level folder's two components in the component registry by name, so that templates
 * can refer to them.
 */
#include "game/level/LevelTypes.h"

#include "game/level/TrackRibbon.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void RegisterLevelTypes() {
    RegisterComponent<VaultrunLevelInfo>("VaultrunLevelInfo");
    RegisterComponent<TrackRibbon>("TrackRibbon");
}

}  // namespace Content::VaultrunContent
