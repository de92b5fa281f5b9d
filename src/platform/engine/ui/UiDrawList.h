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

class GameObject;
class Graphic;
class RectTransform;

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

// What of a draw item pointer hits need: the graphics that stop a hit, in draw order.
struct UiHitItem {
    const Graphic* graphic = nullptr;  // valid until the tree changes
    const Canvas* canvas = nullptr;    // the root canvas
    int sortingOrder = 0;
    int depth = 0;  // index in the draw list
    bool clipped = false;
    platform::engine::Rect clipRect{};
};

// The hit targets and the storage they are built in, kept between builds so that a rebuild allocates
// nothing once the interface has been seen.
struct UiHitList {
    struct Batch {
        int sortingOrder = 0;
        std::vector<int> path;
        std::vector<UiHitItem> items;
        int drawn = 0;  // draw items in the batch, hit targets or not
    };
    // The objects walked, in walk order, to tell a changed hierarchy from one that is as it was.
    struct Node {
        const GameObject* object = nullptr;  // compared, never followed
        size_t children = 0;
        bool descended = true;
    };
    struct Clip {
        const RectTransform* rect = nullptr;
        platform::engine::Rect area{};
    };
    std::vector<UiHitItem> items;  // bottom first
    std::vector<Batch> batches;    // the first `used` are this build's
    size_t used = 0;
    std::vector<size_t> order;
    std::vector<int> path;
    std::vector<Node> nodes;
    std::vector<Clip> clips;
    int screenWidth = 0;
    int screenHeight = 0;
};

// Lists the hit targets of the screen-space canvases as they stand (canvases and layouts are not updated
// first; world-space canvases take no hits).
void BuildHitList(UiHitList& list);
// The hierarchy under the screen-space canvases, their masks' areas and the screen are as when `list` was
// built: a walk that compares pointers, far cheaper than a build. What it does not see (a graphic, canvas,
// group or mask enabled, disabled or changed, a layout marked for rebuilding) reports itself to the context.
bool IsHitListCurrent(const UiHitList& list);

}  // namespace platform::engine
