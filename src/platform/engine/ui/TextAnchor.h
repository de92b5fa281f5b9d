// Where content sits inside a box, used by text alignment and by layout groups' child alignment.
#pragma once

namespace platform::engine {

// Row-major from the top left: the horizontal part is value % 3, the vertical part value / 3.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace platform::engine
