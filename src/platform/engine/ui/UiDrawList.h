// The UI as the front end should draw it: every visible graphic of every active canvas, in draw
// order (canvas sorting order, then hierarchy order: parents before children, later siblings on top).
//
// Coordinates are world space; for screen-space canvases that is screen pixels with the origin at the
// bottom left (the front end flips y for a top-left window). Sizes such as font size are in canvas
// units; multiply by `scale` for pixels.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace platform::engine {

class Graphic;

enum class UiDrawKind { Image, RawImage, Text, Other };

struct UiDrawItem {
    const Graphic* graphic = nullptr;  // valid until the tree changes; use at once
    const Canvas* canvas = nullptr;    // the root canvas
    platform::engine::RenderMode renderMode = platform::engine::RenderMode::ScreenSpaceOverlay;
    UiDrawKind kind = UiDrawKind::Other;
    int sortingOrder = 0;
    std::array<Vector3, 4> corners{};  // bottom-left, top-left, top-right, bottom-right
    platform::engine::Rect rect{};     // axis-aligned bounds of the corners
    float scale = 1;                   // world units (pixels) per canvas unit at this graphic
    platform::engine::Color color{};   // colour × tint × canvas-group alpha
    bool clipped = false;
    platform::engine::Rect clipRect{};  // when clipped: only this part shows
    bool raycastTarget = false;         // can be hit by the pointer (target flag, groups, screen canvas)

    // Image / RawImage
    std::string sprite;  // sprite key, or texture key for a raw image
    ImageType imageType = ImageType::Simple;
    ImageFillMethod fillMethod = ImageFillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    platform::engine::Rect filledRect{};  // the shown part for horizontal and vertical fills, else rect
    platform::engine::Rect uvRect{0, 0, 1, 1};

    // Text
    std::string text;
    std::string font;
    float fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = false;
    float lineSpacing = 1;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
};

// Brings canvases and layouts up to date, then lists what to draw, bottom first.
UiDrawList BuildDrawList();

}  // namespace platform::engine
