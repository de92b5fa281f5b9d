// Converts the screen's safe area (pixels, origin bottom left) to what a rectangle needs to keep
// inside it: anchors relative to the screen, or edge offsets in reference-resolution units.
#pragma once

#include "platform/engine/Math.h"

namespace platform::engine {

struct SafeAreaAnchors {
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
};

struct SafeAreaOffsets {
    Vector2 offsetMin{0, 0};  // lower-left corner, inwards is positive
    Vector2 offsetMax{0, 0};  // upper-right corner, inwards is negative
};

// Which edges follow the safe area.
struct SafeAreaSides {
    bool left = true;
    bool right = true;
    bool up = true;
    bool bottom = true;
};

class SafeArea {
public:
    // Anchors for a full-screen parent: the safe area as fractions of the screen.
    static SafeAreaAnchors ToAnchors(const Rect& area, Vector2 screenSize);
    static SafeAreaAnchors CurrentAnchors();
    // The unsafe margins scaled from pixels to the reference resolution (by it alone, whatever the
    // scaler's matching mode), for a rectangle stretched over the canvas.
    static SafeAreaOffsets ToReferenceOffsets(const Rect& area, Vector2 screenSize, Vector2 referenceResolution,
                                              SafeAreaSides sides = {});
    static SafeAreaOffsets CurrentReferenceOffsets(Vector2 referenceResolution, SafeAreaSides sides = {});
};

}  // namespace platform::engine
