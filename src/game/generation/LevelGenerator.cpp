/*
 * Chooses a template for each requested kind, loads them all and places the segments in a single
 * pass. SetupLevelSettings must run before CreateRoad, which draws the templates and starts the
 * loads; the callback that completes the set runs Layout. The list of road positions is shared
 * with the caller and may be incomplete when CreateRoad returns, so IsLaidOut tells when it can be
 * read.
 */
#include "game/generation/LevelGenerator.h"

#include <deque>
#include <stdexcept>

#include "game/gates/GatesPlatform.h"
#include "game/pickups/BudgetObject.h"
#include "platform/assets/IInjectable.h"
#include "platform/engine/Check.h"
#include "platform/engine/Random.h"
#include "tolmo/util/AssetReferenceExtensions.h"

namespace Content::VaultrunContent {

using platform::assets::ObjectTemplate;
using platform::engine::GameObject;
using platform::engine::Transform;
using platform::engine::Vector3;

void LevelGenerator::SetupLevelSettings(const LevelGenerationData& data) {
    m_numberPlatforms = data.NumberPlatforms;
    m_levelPlatforms = data.LevelPlatforms;
    m_levelParent = data.LevelParent;
    m_trackCurve = data.TrackCurve;
    m_gatesPlatformConfig = data.GatesPlatformConfig;
}

std::shared_ptr<std::vector<Vector3>> LevelGenerator::CreateRoad() {
    ENGINE_CHECK_V(m_levelPlatforms && m_levelParent && m_trackCurve, m_roadPositions,
                   "LevelGenerator: SetupLevelSettings needs segment templates, a level parent and a track curve");
    m_roadPositions->clear();
    m_roadPositions->push_back(m_trackCurve->GetTransform().Position());

    struct Loading {
        std::map<int, ObjectTemplate*> templates;
        std::map<int, std::string> keys;
        size_t count = 0;
    };
    // Kept alive by the callbacks, which may run after CreateRoad has returned.
    auto loading = std::make_shared<Loading>();
    loading->count = m_numberPlatforms.size();
    // Per kind, the indexes of its templates still to use in this round.
    std::map<TypePlatform, std::deque<size_t>> queues;
    std::weak_ptr<bool> alive = m_alive;
    for (size_t i = 0; i < m_numberPlatforms.size(); ++i) {
        const TypePlatform kind = m_numberPlatforms[i];
        auto& references = m_levelPlatforms->Platforms(kind);
        std::deque<size_t>& queue = queues[kind];
        // A new shuffled round starts when the kind's last one is used up. With two templates, the
        // first, third and fifth segment of a kind each start a round; the same template can end
        // one round and open the next.
        if (queue.empty()) {
            if (references.empty()) {
                throw std::invalid_argument("segment kind " + std::string(ToString(kind)) + " has no templates");
            }
            std::vector<size_t> order(references.size());
            for (size_t k = 0; k < order.size(); ++k) order[k] = k;
            // Fisher-Yates shuffle from the back: each pass swaps a drawn index into the last open
            // place, then leaves that place alone.
            for (size_t k = order.size(); k > 1; --k) {
                const auto j = static_cast<size_t>(platform::engine::Random::Range(0, static_cast<int>(k)));
                std::swap(order[k - 1], order[j]);
            }
            queue.assign(order.begin(), order.end());
        }
        platform::assets::AssetReference& reference = references[queue.front()];
        queue.pop_front();
        const int index = static_cast<int>(i);
        // Recorded before the load starts, so the key is there for Layout even if the callback
        // runs at once.
        loading->keys[index] = reference.RuntimeKey();
        Tolmo::Util::AssetReferenceExtension::LoadAssetReferenceAsync(
            reference, [this, loading, alive, index](ObjectTemplate* loaded) {
                // Must come before any use of a member, because `this` may be gone by the time the
                // load finishes.
                if (alive.expired()) return;
                // A failed load is entered as null and still counts; Layout then reports it by its
                // key.
                loading->templates[index] = loaded;
                if (loading->templates.size() == loading->count) Layout(loading->templates, loading->keys);
            });
    }
    return m_roadPositions;
}

void LevelGenerator::Layout(const std::map<int, ObjectTemplate*>& templates, const std::map<int, std::string>& keys) {
    size_t gates = 0;
    // The map runs in index order, so segments and gates configurations follow the track and not
    // the order in which loads finished.
    for (const auto& [index, segmentTemplate] : templates) {
        ENGINE_CHECK(m_levelParent, "LevelGenerator: the level parent went away during the build");
        ENGINE_CHECK(segmentTemplate,
                     "LevelGenerator: segment " + std::to_string(index) + " ('" + keys.at(index) + "') did not load");
        GameObject* segment = segmentTemplate->Instantiate(m_levelParent.Get(), false, nullptr);
        ENGINE_CHECK(segment, "LevelGenerator: segment " + std::to_string(index) + " could not be made");
        auto* size = segment->GetComponent<SizePlatform>();
        ENGINE_CHECK(size, "LevelGenerator: segment '" + keys.at(index) + "' has no SizePlatform");
        const float length = size->LengthPlatform();
        const Vector3 parent = m_levelParent->Position();
        Vector3 position = parent;
        // The first segment sits at the parent's position. Later centres lie half of both lengths
        // beyond the previous one: lengths 10 and 6 add 5 + 3 = 8 to its local z.
        if (m_lastPlatform) {
            position.z = m_lastPlatform->LocalPosition().z + m_lastLengthPlatform * 0.5f + length * 0.5f;
        }
        m_lastPlatform = &segment->GetTransform();
        m_lastLengthPlatform = length;
        segment->GetTransform().SetPosition(position);
        m_roadPositions->push_back(segment->GetTransform().Position());
        InjectBudgetObjects(*size);
        if (auto* gatesPlatform = segment->GetComponent<GatesPlatform>();
            gatesPlatform && !m_gatesPlatformConfig.empty()) {
            // Starts over at the end of the list: two configurations over five gates are used as
            // 0, 1, 0, 1, 0.
            if (gates >= m_gatesPlatformConfig.size()) gates = 0;
            gatesPlatform->SetupGatesPlatformConfig(m_gatesPlatformConfig[gates]);
            // Runs after the configuration is set. GenerateLevelFile later reads the gates' state
            // through SavedState.
            gatesPlatform->Init();
            ++gates;
        }
        m_placed.push_back({index, m_numberPlatforms[static_cast<size_t>(index)], keys.at(index), segment});
    }
    // Set after the last segment is placed, so a caller that polls IsLaidOut does not see a
    // half-built track.
    m_laidOut = true;
}

void LevelGenerator::InjectBudgetObjects(SizePlatform& platform) {
    if (!m_container) return;
    for (BudgetObject* budget : platform.BudgetObjects())
        platform::assets::InjectGameObject(budget->GetGameObject(), *m_container);
}

}  // namespace Content::VaultrunContent
