// The segment templates of each kind, the segment component that knows a segment's length, and the inputs
// of a level build.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "game/gates/GatesPlatformConfig.h"
#include "game/gates/PlatformBase.h"
#include "game/pickups/PickupsFwd.h"
#include "game/template/TemplateParams.h"
#include "platform/assets/AssetReference.h"
#include "platform/engine/Component.h"

namespace Content::VaultrunContent {

class LevelPlatforms {
public:
    static constexpr std::string_view kConfigTypeName = "LevelPlatforms";

    std::vector<platform::assets::AssetReference> m_roadPlatforms;
    std::vector<platform::assets::AssetReference> m_gatesPlatforms;
    std::vector<platform::assets::AssetReference> m_emptyPlatforms;
    std::vector<platform::assets::AssetReference> m_finishPlatforms;

    std::vector<platform::assets::AssetReference>& RoadPlatforms() { return m_roadPlatforms; }
    std::vector<platform::assets::AssetReference>& GatesPlatforms() { return m_gatesPlatforms; }
    std::vector<platform::assets::AssetReference>& EmptyPlatforms() { return m_emptyPlatforms; }
    std::vector<platform::assets::AssetReference>& FinishPlatforms() { return m_finishPlatforms; }
    // The array of a kind; std::out_of_range for a value outside the enumeration.
    std::vector<platform::assets::AssetReference>& Platforms(TypePlatform kind);

    // {"RoadPlatforms": ["<key>", ...], "GatesPlatforms": [...], "EmptyPlatforms": [...], "FinishPlatforms": [...]}
    static std::unique_ptr<LevelPlatforms> FromJson(const nlohmann::json& document);
    static void RegisterConfigTypes();
};

// On every segment template: its pieces (whose z scales add up to its length) and its budget objects.
class SizePlatform : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    // The local z scales of the active direct children of the parent model, added up.
    float LengthPlatform();
    std::vector<BudgetObject*> BudgetObjects() const;

    void Awake() override;

private:
    // Settings, read by ReadParams.
    ObjectLink<platform::engine::Transform> m_parentModel;
    // Given by the template; when it names none, every budget object under the segment.
    std::vector<ObjectLink<BudgetObject>> m_budgetObjects;
    bool m_budgetObjectsGiven = false;
};

struct LevelGenerationData {
    std::vector<TypePlatform> NumberPlatforms;
    std::shared_ptr<Content::VaultrunContent::LevelPlatforms> LevelPlatforms;
    platform::engine::Transform* LevelParent = nullptr;
    platform::engine::GameObject* TrackCurve = nullptr;
    std::vector<Content::VaultrunContent::GatesPlatformConfig> GatesPlatformConfig;
};

}  // namespace Content::VaultrunContent
