// The game's record holder: an empty stored record, and the current level's track, look thresholds and
// level object while a level is shown (run time only, never stored).
#pragma once

#include <string_view>
#include <vector>

#include "game/model/ModelFwd.h"
#include "game/model/PlayedLevel.h"
#include "game/model/RichMeshInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Object.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/Record.h"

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
    // The current level's own list, which the player edits in place; null before a level set it, after it
    // let go of it, and once its owner has gone.
    std::vector<Content::VaultrunContent::RichMeshInfo>* MeshesInfo() const {
        return m_meshesOwner ? m_meshesInfo : nullptr;
    }
    void SetMeshesInfo(platform::engine::Component& owner, std::vector<Content::VaultrunContent::RichMeshInfo>& list) {
        m_meshesOwner = &owner;
        m_meshesInfo = &list;
    }
    void ClearMeshesInfo() {
        m_meshesOwner.Reset();
        m_meshesInfo = nullptr;
    }
    // The level last initialised, as the folders below the level see it; null after it was destroyed.
    Content::VaultrunContent::IPlayedLevel* Level() const { return m_level ? m_levelView : nullptr; }
    // The same level's component (its object and transform); null after it was destroyed.
    platform::engine::Component* LevelComponent() const { return m_level.Get(); }
    void SetLevel(platform::engine::Component& level, Content::VaultrunContent::IPlayedLevel& view) {
        m_level = &level;
        m_levelView = &view;
    }

private:
    platform::engine::Ref<platform::engine::GameObject> m_currentTrackCurve;
    platform::engine::Ref<platform::engine::Component> m_meshesOwner;
    std::vector<Content::VaultrunContent::RichMeshInfo>* m_meshesInfo = nullptr;
    platform::engine::Ref<platform::engine::Component> m_level;
    Content::VaultrunContent::IPlayedLevel* m_levelView = nullptr;
};

}  // namespace Modules::Core::Modules::Scripts::Model::GameData
