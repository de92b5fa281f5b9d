// The named render layers the interface uses, with their numbers looked up among the project's layer names
// when the table is first used in a world.
#pragma once

#include <string_view>

#include "platform/engine/EngineFwd.h"

namespace Tolmo::UI {

class Layers {
public:
    static constexpr std::string_view DEFAULT = "Default";
    static constexpr std::string_view UI = "UI";
    static constexpr std::string_view UI3D = "UI3D";
    static constexpr std::string_view BOMB = "Bomb";
    static constexpr std::string_view FLY_ITEM = "FlyItem";
    static constexpr std::string_view HOURGLASS = "Hourglass";
    static constexpr std::string_view HOURGLASS_BALL = "HourglassBall";

    // The layer's number, or the engine's answer for an unknown name (-1).
    static int DEFAULT_INDEX();
    static int UI_INDEX();
    static int UI3D_INDEX();
    static int BOMB_INDEX();
    static int FLY_ITEM_INDEX();
    static int HOURGLASS_INDEX();
    static int HOURGLASS_BALL_INDEX();

    // Gives `obj` and all its descendants, active or not, the render layer `layer`.
    static void SetLayerOnAll(platform::engine::GameObject& obj, int layer);
};

}  // namespace Tolmo::UI
