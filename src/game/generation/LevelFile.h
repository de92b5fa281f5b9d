// The authoring side of level generation: lays a level out of the content's segment templates with
// LevelGenerator in the running world and writes the result as a level template description — the level
// skeleton ("LevelBase") with the placed segments under its level parent, the road positions in track
// order, the gates configurations with what the gates' Init left, and the kinds it was made from.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Content::VaultrunContent {

struct LevelFileKeys {
    static constexpr const char* kSkeleton = "LevelBase";
    static constexpr const char* kLevelPlatforms = "LevelPlatforms";
    static constexpr const char* kGatesConfigs = "GatesPlatformConfigs";
};

struct LevelFileResult {
    std::optional<nlohmann::json> level;
    // One line naming what is wrong (the kind, when it is about a kind).
    std::string error;
};

// The content is the asset system's catalogue; the game's types must be registered. `stepFrame` runs one
// frame of the current world (templates load on later frames). The same kinds and seed give the same level.
// Nothing of the build is left in the world afterwards.
LevelFileResult GenerateLevelFile(const std::vector<std::string>& kindNames, int seed,
                                  const std::function<void()>& stepFrame);

// The file's text: two-space indent and a final newline, so the same level is the same bytes.
std::string LevelFileText(const nlohmann::json& level);

// Splits "Road,Gates,Finish" into names (empty parts kept, so they are reported).
std::vector<std::string> SplitKinds(const std::string& list);

}  // namespace Content::VaultrunContent
