// The game's record holder: an empty stored record, and the current level's track, look thresholds and
// level object while a level is shown (run time only, never stored).
#pragma once

#include <string_view>
#include <vector>

#include "game/level/GameDataModelFwd.h"
#include "game/player/RichMeshInfo.h"
#include "platform/engine/Object.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/Record.h"

namespace platform::engine {
class GameObject;
}
namespace Content::VaultrunContent {
class VaultrunLevelInfo;
}

namespace Modules::Core::Modules::Scripts::Model::GameData {

// No fields: the stored text is an empty JSON object.
class GameData final : public Tolmo::Data::RecordOf<GameData> {
public:
    void Serialize(platform::json::Archive& /*archive*/) override {}
};

class GameDataModel final : public Tolmo::Data::DataModelOf<GameData>, public Tolmo::Data::IAutoBindDataModel {
public:
    static constexpr std::string_view kFullTypeName = "Modules.Core.Modules.Scripts.Model.GameData.GameDataModel";
    std::string_view FullTypeName() const override { return kFullTypeName; }

    // The current level's track curve object; null while none is set or after it was destroyed.
    platform::engine::GameObject* CurrentTrackCurve() const { return m_currentTrackCurve.Get(); }
    void SetCurrentTrackCurve(platform::engine::GameObject* curve) { m_currentTrackCurve = curve; }
    // The current level's own list, which the player edits in place; null before a level set it.
    std::vector<Content::VaultrunContent::RichMeshInfo>* MeshesInfo() const { return m_meshesInfo; }
    void SetMeshesInfo(std::vector<Content::VaultrunContent::RichMeshInfo>* meshesInfo) { m_meshesInfo = meshesInfo; }
    // The level last initialised; null after it was destroyed.
    Content::VaultrunContent::VaultrunLevelInfo* VaultrunLevelInfo() const;
    void SetVaultrunLevelInfo(Content::VaultrunContent::VaultrunLevelInfo* level);

private:
    platform::engine::Ref<platform::engine::GameObject> m_currentTrackCurve;
    std::vector<Content::VaultrunContent::RichMeshInfo>* m_meshesInfo = nullptr;
    platform::engine::Ref<platform::engine::Component> m_levelInfo;
};

}  // namespace Modules::Core::Modules::Scripts::Model::GameData
