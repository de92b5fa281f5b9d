/*
 * Builds a level once in the running world and turns the outcome into a template description.
 * GenerateLevelFile checks the kinds and reads the templates they may use, then instantiates the
 * skeleton, seeds the random generator, runs LevelGenerator and steps frames until the layout has
 * run. After that it copies the measured positions and the saved gates state into the JSON
 * documents it read; the live objects serve only as a source of values. Failures travel as
 * exceptions inside the function and leave it as the result's error text.
 */
#include "game/generation/LevelFile.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "game/gates/GatesPlatform.h"
#include "game/generation/LevelGenerator.h"
#include "game/level/LevelValidation.h"
#include "game/level/VaultrunLevelInfo.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ConfigFromCatalog.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace Content::VaultrunContent {

using nlohmann::json;
using platform::assets::AssetCatalog;
using platform::assets::AssetEntry;
using platform::assets::AssetType;
using platform::engine::GameObject;
using platform::engine::Transform;
using platform::engine::Vector3;

namespace {

// Bounds the wait for templates, so a load that never completes ends in an error instead of an
// endless loop.
constexpr int kMaxBuildFrames = 600;

// Rounded so that float noise does not reach the file.
double Tidy(double value) {
    // Keeps four decimals: 1.23456 becomes 1.2346.
    const double rounded = std::round(value * 10000.0) / 10000.0;
    // Negative zero compares equal to 0, so -0.00001, which rounds to -0.0, is written as 0.0.
    return rounded == 0 ? 0.0 : rounded;
}

// Recurses through arrays and objects. Integers, strings, booleans and nulls come back unchanged,
// so a whole number keeps its integer form.
json TidyNumbers(const json& value) {
    if (value.is_number_float()) return Tidy(value.get<double>());
    if (value.is_array() || value.is_object()) {
        json copy = value;
        for (auto& item : copy) item = TidyNumbers(item);
        return copy;
    }
    return value;
}

json VectorJson(Vector3 v) {
    return json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)});
}

// Carries a message that is already complete, so the outer handler reports it without the general
// prefix it puts before other exceptions.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

json ReadTemplate(const AssetCatalog& catalog, const std::string& key, const std::string& what) {
    const AssetEntry* entry = catalog.Find(key);
    if (!entry) throw Failure(what + ": '" + key + "' is not in the catalogue");
    if (entry->type != AssetType::ObjectTemplate) throw Failure(what + ": '" + key + "' is not an object template");
    json description;
    try {
        description = platform::assets::ReadEntryDocument(catalog, *entry);
    } catch (const std::exception& error) {
        throw Failure(what + ": '" + key + "' cannot be read (" + error.what() + ")");
    }
    if (!description.is_object()) throw Failure(what + ": '" + key + "' is not a template description");
    std::string error;
    // Parsed only to prove that the description is usable; the JSON itself is returned, because
    // the level file is composed from it.
    if (!platform::assets::ObjectTemplate::FromJson(description, key, error)) {
        throw Failure(what + ": '" + key + "' is not a usable template: " + error);
    }
    return description;
}

// The component entry of `type` among a node's components, or null.
json* FindComponent(json& node, std::string_view type) {
    if (!node.contains("components")) return nullptr;
    for (auto& component : node["components"]) {
        // The pointer aims into the node's own array, so callers can edit through it, but it lasts
        // only while that array is not resized.
        if (component.value("type", "") == type) return &component;
    }
    return nullptr;
}

// The node at a path of child names below `root` ("a/b"), or null.
json* FindNode(json& root, const std::string& path) {
    json* at = &root;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Empty parts and "." stay at the current node, so "" and "." both give the root and
        // "a//b" means the same as "a/b".
        if (part.empty() || part == ".") continue;
        json* next = nullptr;
        if (at->contains("children")) {
            for (auto& child : (*at)["children"]) {
                if (child.value("name", "") == part) {
                    next = &child;
                    break;
                }
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

}  // namespace

std::vector<std::string> SplitKinds(const std::string& list) {
    std::vector<std::string> kinds;
    std::stringstream parts(list);
    std::string part;
    while (std::getline(parts, part, ',')) kinds.push_back(part);
    // getline yields nothing after a trailing comma, so "Road," would give one name; the empty
    // second name is added here. An empty list gives no names at all.
    if (!list.empty() && list.back() == ',') kinds.emplace_back();
    return kinds;
}

std::string LevelFileText(const json& level) {
    return level.dump(2) + "\n";
}

LevelFileResult GenerateLevelFile(const std::vector<std::string>& kindNames, int seed,
                                  const std::function<void()>& stepFrame) {
    LevelFileResult result;
    // Declared outside the try so that the clean-up at the end reaches it after a failure too.
    GameObject* built = nullptr;
    try {
        if (kindNames.empty()) throw Failure("no segment kinds given");
        std::vector<TypePlatform> kinds;
        for (const auto& name : kindNames) {
            auto kind = ParseTypePlatform(name);
            if (!kind) throw Failure("unknown segment kind '" + name + "' (kinds are Road, Gates, Empty, Finish)");
            kinds.push_back(*kind);
        }
        if (auto fault = CheckTrackKinds(kinds)) throw Failure(*fault);
        const AssetCatalog& catalog = platform::assets::AssetSystem::Instance().Catalog();
        std::shared_ptr<LevelPlatforms> platforms;
        try {
            platforms = platform::assets::MakeConfig<LevelPlatforms>(
                LevelFileKeys::kLevelPlatforms, catalog, "segment templates 'LevelPlatforms'", "LevelPlatforms");
        } catch (const std::exception& error) {
            throw Failure(error.what());
        }
        std::map<std::string, json> templates;
        // The set visits each kind once: Road, Road, Finish reads the templates of Road and of
        // Finish. All templates of a kind are read, because the generator chooses among them
        // later.
        for (TypePlatform kind : std::set<TypePlatform>(kinds.begin(), kinds.end())) {
            const std::string what = "segment kind " + std::string(ToString(kind));
            auto& references = platforms->Platforms(kind);
            if (references.empty()) throw Failure(what + " has no templates in LevelPlatforms");
            for (const auto& reference : references) {
                templates[reference.RuntimeKey()] = ReadTemplate(catalog, reference.RuntimeKey(), what + " template");
            }
        }
        std::vector<GatesPlatformConfig> gatesConfigs;
        // Gates configurations are optional: without the catalogue entry the list stays empty, but
        // an entry that cannot be made is an error.
        if (catalog.Find(LevelFileKeys::kGatesConfigs)) {
            try {
                gatesConfigs =
                    platform::assets::MakeConfig<GatesPlatformConfigs>(LevelFileKeys::kGatesConfigs, catalog,
                                                                       "gates configurations", "GatesPlatformConfigs")
                        ->m_configs;
            } catch (const std::exception& error) {
                throw Failure(error.what());
            }
        }
        json level = ReadTemplate(catalog, LevelFileKeys::kSkeleton, "level skeleton");

        std::string error;
        auto skeleton = platform::assets::ObjectTemplate::FromJson(level, "Level", error);
        if (!skeleton) throw Failure("level skeleton: " + error);
        built = skeleton->TryInstantiate({}, nullptr, error);
        if (!built) throw Failure("level skeleton: " + error);
        auto* info = built->GetComponent<VaultrunLevelInfo>();
        if (!info) throw Failure("level skeleton: its root has no VaultrunLevelInfo");
        if (!info->m_levelParent || !info->m_trackCurve) {
            throw Failure("level skeleton: it names no level parent or no track curve");
        }

        // Seeded just before the generator is used, so that equal seeds start its draws from the
        // same state.
        platform::engine::Random::InitState(seed);
        LevelGenerator generator;
        LevelGenerationData data;
        data.NumberPlatforms = kinds;
        data.LevelPlatforms = platforms;
        data.LevelParent = info->m_levelParent.Get();
        data.TrackCurve = info->m_trackCurve.Get();
        data.GatesPlatformConfig = gatesConfigs;
        generator.SetupLevelSettings(data);
        // The list is shared with the generator and still filling: the segments' positions arrive
        // only when the templates have loaded, so its size is checked after the wait.
        std::shared_ptr<std::vector<Vector3>> roads = generator.CreateRoad();
        for (int frame = 0; frame < kMaxBuildFrames && !generator.IsLaidOut(); ++frame) stepFrame();
        if (!generator.IsLaidOut()) throw Failure("the segment templates did not all load");
        if (roads->size() < 2) {
            throw Failure("the track has " + std::to_string(roads->size()) +
                          " road positions; it needs at least 2 to reach an end");
        }

        json& params = (*FindComponent(level, "VaultrunLevelInfo"))["params"];
        params["numberPlatforms"] = kindNames;
        params["levelPlatforms"] = LevelFileKeys::kLevelPlatforms;
        json configs = json::array();
        for (const auto& config : gatesConfigs) configs.push_back(config.ToJson());
        params["gatesPlatformConfig"] = configs;
        // The curve takes its points in the track object's space, and the skeleton need not put that at
        // the origin (it stands where the run starts).
        const Transform& track = info->m_trackCurve->GetTransform();
        json positions = json::array();
        // With the track object unrotated and unscaled at (0, 0, 5), a world position (0, 0, 12)
        // is written as (0, 0, 7).
        for (const Vector3& position : *roads) positions.push_back(VectorJson(track.InverseTransformPoint(position)));
        params["roadPositions"] = positions;

        // A missing levelParent reads as "", which FindNode resolves to the skeleton's root.
        json* parentNode = FindNode(level, params.value("levelParent", ""));
        if (!parentNode) throw Failure("level skeleton: its level parent is not a child named by path");
        json segments = json::array();
        for (const auto& placed : generator.Placed()) {
            // Each placement gets its own copy, so the edits below do not reach another segment
            // made from the same template.
            json node = templates.at(placed.templateKey);
            const AssetEntry* entry = catalog.Find(placed.templateKey);
            // Names count from 1: index 0 of kind Road with the entry name "Plain" gives
            // "1_Road_Plain". The key stands in when the entry has no name.
            node["name"] = std::to_string(placed.index + 1) + "_" + std::string(ToString(placed.kind)) + "_" +
                           (entry && !entry->name.empty() ? entry->name : placed.templateKey);
            // The local position is the right one, since the node is written below the level
            // parent under which the instance was placed.
            node["position"] = VectorJson(placed.instance->GetTransform().LocalPosition());
            if (auto* gates = placed.instance->GetComponent<GatesPlatform>()) {
                if (json* component = FindComponent(node, "GatesPlatform")) {
                    // Held in a local because items() only refers to the object it walks. The
                    // saved keys replace or join the template's params one by one, so its other
                    // params survive.
                    const json state = gates->SavedState();
                    for (const auto& [key, value] : state.items()) {
                        (*component)["params"][key] = TidyNumbers(value);
                    }
                }
            }
            segments.push_back(std::move(node));
        }
        (*parentNode)["children"] = segments;
        // Set as the last step, so a result that carries an error never carries a level.
        result.level = std::move(level);
    } catch (const Failure& failure) {
        result.error = failure.what();
    } catch (const std::exception& error) {
        result.error = std::string("level generation failed: ") + error.what();
    }
    // Reached on success and on failure; the segments placed under the skeleton's level parent go
    // with it.
    if (built) platform::engine::Object::DestroyImmediate(*built);
    return result;
}

}  // namespace Content::VaultrunContent
