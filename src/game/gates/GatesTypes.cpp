/*
 * Registers the gates components under the type names that templates use, and lets the gates
 * configuration class register its own config types.
 */
#include "game/gates/GatesTypes.h"

#include "game/gates/GatesPlatform.h"
#include "game/gates/GatesPlatformConfig.h"
#include "game/gates/PassageItem.h"
#include "game/template/ComponentParams.h"

namespace Content::VaultrunContent {

void RegisterGatesTypes() {
    RegisterComponent<PassageItem>("PassageItem");
    RegisterComponent<GatesPlatform>("GatesPlatform");
    GatesPlatformConfigs::RegisterConfigTypes();
}

}  // namespace Content::VaultrunContent
