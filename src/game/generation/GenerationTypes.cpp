/*
 * Registers the segment size component under its template type name, and the config type of the
 * segment template lists.
 */
#include "game/generation/GenerationTypes.h"

#include "game/generation/LevelPlatforms.h"
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void RegisterGenerationTypes() {
    RegisterComponent<SizePlatform>("SizePlatform");
    LevelPlatforms::RegisterConfigTypes();
}

}  // namespace Content::VaultrunContent
