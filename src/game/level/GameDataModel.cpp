/*
 * Keeps the current level as a plain component reference, so that the header needs no full level
 * class; the cast back is done here.
 */
#include "game/level/GameDataModel.h"

#include "game/level/VaultrunLevelInfo.h"

namespace Modules::Core::Modules::Scripts::Model::GameData {

Content::VaultrunContent::VaultrunLevelInfo* GameDataModel::VaultrunLevelInfo() const {
    // Unchecked, because the setter is the sole writer and takes nothing but this type.
    return static_cast<Content::VaultrunContent::VaultrunLevelInfo*>(m_levelInfo.Get());
}

void GameDataModel::SetVaultrunLevelInfo(Content::VaultrunContent::VaultrunLevelInfo* level) {
    m_levelInfo = level;
}

}  // namespace Modules::Core::Modules::Scripts::Model::GameData
