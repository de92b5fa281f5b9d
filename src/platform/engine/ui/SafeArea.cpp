/*
 * Rescales the safe area from screen pixels either to anchor fractions or to signed offsets in
 * reference units. The Current variants feed the live screen values into the pure conversions,
 * which can be called with any sizes.
 */
#include "platform/engine/ui/SafeArea.h"

#include "platform/engine/Application.h"

namespace platform::engine {

namespace {
Vector2 ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}
float SafeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

SafeAreaAnchors SafeArea::ToAnchors(const Rect& area, Vector2 screenSize) {
    SafeAreaAnchors out;
    // Without a usable screen size the default anchors 0 and 1 are returned, covering the whole
    // parent.
    if (screenSize.x <= 0 || screenSize.y <= 0) return out;
    out.anchorMin = {area.x / screenSize.x, area.y / screenSize.y};
    out.anchorMax = {(area.x + area.width) / screenSize.x, (area.y + area.height) / screenSize.y};
    return out;
}

SafeAreaAnchors SafeArea::CurrentAnchors() {
    return ToAnchors(Screen::SafeArea(), ScreenSize());
}

SafeAreaOffsets SafeArea::ToReferenceOffsets(const Rect& area, Vector2 screenSize, Vector2 referenceResolution,
                                             SafeAreaSides sides) {
    const float w = screenSize.x;
    const float h = screenSize.y;
    const Vector2 r = referenceResolution;
    SafeAreaOffsets out;
    out.offsetMin = {sides.left ? SafeDiv(area.x, w) * r.x : 0.0f, sides.bottom ? SafeDiv(area.y, h) * r.y : 0.0f};
    // The far margins are negated to point inwards. A 100 pixel gap at the top of a 2000 high
    // screen, with a reference height of 1000, gives -50.
    out.offsetMax = {sides.right ? -SafeDiv(w - area.width - area.x, w) * r.x : 0.0f,
                     sides.up ? -SafeDiv(h - area.height - area.y, h) * r.y : 0.0f};
    return out;
}

SafeAreaOffsets SafeArea::CurrentReferenceOffsets(Vector2 referenceResolution, SafeAreaSides sides) {
    return ToReferenceOffsets(Screen::SafeArea(), ScreenSize(), referenceResolution, sides);
}

}  // namespace platform::engine
