// Lays a level's track out of segment templates: one template of each kind in turn (random order without
// repetition per kind), placed end to end along z by their lengths under the level parent, with budget
// objects injected and gates configurations handed out in list order; records the road positions the
// track curve is built from.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/generation/LevelPlatforms.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiFwd.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

class LevelGenerator {
public:
    struct PlacedSegment {
        int index = 0;
        TypePlatform kind = TypePlatform::Road;
        std::string templateKey;
        platform::engine::Ref<platform::engine::GameObject> instance;
    };

    // The container injects the segments' budget objects; none (the authoring tool) skips that.
    explicit LevelGenerator(platform::di::DiContainer* container = nullptr) : m_container(container) {}

    void SetupLevelSettings(const LevelGenerationData& levelGenerationData);
    // Starts the build and returns the list it fills: the curve object's position now, each segment's once
    // the templates have loaded. A kind outside the enumeration throws std::out_of_range, a kind without
    // templates std::invalid_argument, before any load starts for it.
    std::shared_ptr<std::vector<platform::engine::Vector3>> CreateRoad();
    void InjectBudgetObjects(SizePlatform& platform);

    // The layout ran (every template loaded).
    bool IsLaidOut() const { return m_laidOut; }
    const std::vector<PlacedSegment>& Placed() const { return m_placed; }

private:
    void Layout(const std::map<int, platform::assets::ObjectTemplate*>& templates,
                const std::map<int, std::string>& keys);

    platform::di::DiContainer* m_container;
    std::vector<TypePlatform> m_numberPlatforms;
    std::shared_ptr<LevelPlatforms> m_levelPlatforms;
    platform::engine::Ref<platform::engine::Transform> m_levelParent;
    platform::engine::Ref<platform::engine::GameObject> m_trackCurve;
    std::vector<GatesPlatformConfig> m_gatesPlatformConfig;

    platform::engine::Ref<platform::engine::Transform> m_lastPlatform;
    float m_lastLengthPlatform = 0;
    std::shared_ptr<std::vector<platform::engine::Vector3>> m_roadPositions =
        std::make_shared<std::vector<platform::engine::Vector3>>();
    std::vector<PlacedSegment> m_placed;
    bool m_laidOut = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Content::VaultrunContent
