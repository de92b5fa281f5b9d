// The names the game states fire into the flow graph: its triggers and its two integer parameters.
#pragma once

namespace Tolmo::GameCore::Gameplay {

struct GameState {
    static constexpr const char* OnNext = "OnNext";
    static constexpr const char* ToMenu = "OnMenu";
    static constexpr const char* OnLevelFail = "OnLevelFail";
    static constexpr const char* OnLevelRestart = "OnLevelRestart";
    static constexpr const char* OnLevelComplete = "OnLevelComplete";

    struct Parameters {
        // Restarts still allowed in the current level.
        static constexpr const char* Restarts = "restarts";
        // Sub-levels still to play in the current level.
        static constexpr const char* SubLevels = "sublevels";
    };
};

}  // namespace Tolmo::GameCore::Gameplay
