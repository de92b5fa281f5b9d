// The table from sub-level ids to the level assets that hold them: two parallel arrays, infos beside assets.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetReference.h"

namespace Tolmo::GameCore::Configs {

class LevelsConfigAddressable {
public:
    static constexpr std::string_view kConfigTypeName = "LevelsConfigAddressable";

    struct LevelInfo {
        std::string Name;  // the sub-level id
        bool NeedInstantiate = false;
    };

    // The level assets; Levels[i] is described by LevelInfos[i].
    std::vector<platform::assets::AssetReference> Levels;
    std::vector<LevelInfo> LevelInfos;

    // The first info named levelId; null, with an error line naming the id, when none is.
    const LevelInfo* GetLevelInfo(const std::string& levelId) const;
    // The asset at the position of GetLevelInfo(levelId); null, with an error line naming the id, when there is
    // no such info or no asset at its position.
    platform::assets::AssetReference* GetLevel(const std::string& levelId);

    // The position of the first info named levelId in LevelInfos, or -1; silent (for checks that report
    // themselves).
    int IndexOf(std::string_view levelId) const;

    // Content form: {"levels": ["<asset key or name>", ...], "level_infos": [{"name": "...",
    // "need_instantiate": false}, ...]}. Unknown keys and wrong types throw std::invalid_argument.
    static std::unique_ptr<LevelsConfigAddressable> FromJson(const nlohmann::json& document);
};

}  // namespace Tolmo::GameCore::Configs
