/*
 * Finds the level asset for a sub-level id through two parallel arrays, and fills those arrays
 * from JSON. A lookup passes from GetLevel through GetLevelInfo to IndexOf, and the position found
 * in LevelInfos is then used in Levels. The arrays may differ in length, so the bound is tested at
 * lookup, not at load. Bad content throws while loading, whereas a failed lookup logs and answers
 * null.
 */
#include "tolmo/flow/levels/LevelsConfigAddressable.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Log.h"

namespace Tolmo::GameCore::Configs {

using json = nlohmann::json;

int LevelsConfigAddressable::IndexOf(std::string_view levelId) const {
    for (size_t i = 0; i < LevelInfos.size(); ++i) {
        if (LevelInfos[i].Name == levelId) return static_cast<int>(i);
    }
    return -1;
}

const LevelsConfigAddressable::LevelInfo* LevelsConfigAddressable::GetLevelInfo(const std::string& levelId) const {
    const int index = IndexOf(levelId);
    if (index < 0) {
        platform::engine::Log::Error("LevelsConfigAddressable: no level info named \"" + levelId + "\"");
        return nullptr;
    }
    return &LevelInfos[static_cast<size_t>(index)];
}

platform::assets::AssetReference* LevelsConfigAddressable::GetLevel(const std::string& levelId) {
    const LevelInfo* info = GetLevelInfo(levelId);
    if (!info) return nullptr;
    // GetLevelInfo answers a pointer into LevelInfos, so its distance from data() is the position:
    // the third info gives 2. LevelInfos must not change between the two lines.
    const size_t index = static_cast<size_t>(info - LevelInfos.data());
    if (index >= Levels.size()) {
        platform::engine::Log::Error("LevelsConfigAddressable: level info \"" + levelId + "\" is at position " +
                                     std::to_string(index) + ", which has no level asset (" +
                                     std::to_string(Levels.size()) + " assets)");
        return nullptr;
    }
    // Points into the vector, so the result is good only until Levels grows or is replaced.
    return &Levels[index];
}

std::unique_ptr<LevelsConfigAddressable> LevelsConfigAddressable::FromJson(const json& document) {
    // Throws on every call, so the code after each check can rely on the type just tested.
    const auto fail = [](const std::string& what) { throw std::invalid_argument("LevelsConfigAddressable: " + what); };
    if (!document.is_object()) fail("the document must be a JSON object");
    auto config = std::make_unique<LevelsConfigAddressable>();
    for (const auto& [key, value] : document.items()) {
        if (key == "levels") {
            if (!value.is_array()) fail("levels must be an array of asset keys");
            for (const json& reference : value) {
                if (!reference.is_string()) fail("levels must be an array of asset keys");
                config->Levels.emplace_back(reference.get<std::string>());
            }
        } else if (key == "level_infos") {
            if (!value.is_array()) fail("level_infos must be an array");
            for (const json& info : value) {
                if (!info.is_object()) fail("each level info must be an object");
                LevelInfo read;
                for (const auto& [field, fieldValue] : info.items()) {
                    // The type test sits in the condition so that a known field of the wrong type
                    // falls through to the same error as an unknown one. An absent field raises
                    // nothing and keeps its default.
                    if (field == "name" && fieldValue.is_string()) {
                        read.Name = fieldValue.get<std::string>();
                    } else if (field == "need_instantiate" && fieldValue.is_boolean()) {
                        read.NeedInstantiate = fieldValue.get<bool>();
                    } else {
                        fail("level info key \"" + field + "\" is unknown or of the wrong type");
                    }
                }
                config->LevelInfos.push_back(std::move(read));
            }
        } else {
            fail("unknown key \"" + key + "\"");
        }
    }
    return config;
}

}  // namespace Tolmo::GameCore::Configs
