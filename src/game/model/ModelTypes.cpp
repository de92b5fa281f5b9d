#include "game/model/ModelTypes.h"

#include "game/model/GameConfig.h"
#include "game/model/GameDataModel.h"
#include "tolmo/modules/MetaCoreInstaller.h"

namespace Content::VaultrunContent {

void RegisterModelTypes() {
    GameConfig::RegisterConfigTypes();
    // Holder classes add themselves to a list of code; once per process.
    static const bool gameDataBound = Tolmo::Modules::AutoBindDataModels::Add<GameDataModel>();
    (void)gameDataBound;
}

}  // namespace Content::VaultrunContent
