/*
 * Checks how a canvas gets its scale factor from the screen and how that scale reaches sizes,
 * nested canvases and safe-area insets. The scaler rules are a table run through one parameterised
 * test; the other tests build small hierarchies by hand. Screen settings are changed through
 * static calls after the UiTestWorld is built, and where a test sets no size the numbers assume
 * its screen of 1000 x 2000 pixels. World rectangles are in screen pixels with y pointing up,
 * while sizes given to rects are in canvas units.
 */
#include "UiTestWorld.h"
#include "platform/engine/ui/SafeArea.h"

namespace ui_test {
namespace {

using ScaleMode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

// One screen and scaler setup with the scale factor it must give. The canvas size is not listed
// because the test derives it as screen size divided by scale.
struct ScalerCase {
    const char* name;
    ScaleMode mode;
    Match match;
    float matchWidthOrHeight;
    int width, height;
    float dpi;
    float expected;
};

// Reference resolution 1080 x 1920 throughout.
const ScalerCase kScalerCases[] = {
    {"reference_screen", ScaleMode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1080, 1920, 160, 1.0f},
    {"half_size", ScaleMode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 540, 960, 160, 0.5f},
    {"wider_match_width", ScaleMode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 2160, 1920, 160, 2.0f},
    {"wider_match_height", ScaleMode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, 2160, 1920, 160, 1.0f},
    {"wider_match_half", ScaleMode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 2160, 1920, 160, 1.41421356f},
    {"tall_phone_match_half", ScaleMode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 1080, 2340, 160,
     1.103970f},
    {"expand", ScaleMode::ScaleWithScreenSize, Match::Expand, 0, 2160, 1920, 160, 1.0f},
    {"shrink", ScaleMode::ScaleWithScreenSize, Match::Shrink, 0, 2160, 1920, 160, 2.0f},
    {"landscape_tablet_expand", ScaleMode::ScaleWithScreenSize, Match::Expand, 0, 2048, 1536, 160, 0.8f},
    {"constant_pixel_size", ScaleMode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, 2160, 1920, 160, 1.0f},
    {"physical_points", ScaleMode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, 1080, 1920, 144, 2.0f},
    {"physical_fallback_dpi", ScaleMode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, 1080, 1920, 0,
     96.0f / 72.0f},
};

void PrintTo(const ScalerCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasScalerTableTest : public testing::TestWithParam<ScalerCase> {};

// Matching blends the width and height ratios geometrically: 2160 x 1920 gives ratios 2 and 1, and
// a match of 0.5 gives √2 ≈ 1.414. Expand takes the smaller ratio, so 2048 x 1536 gives min(1.896,
// 0.8) = 0.8, and Shrink takes the larger. Physical size divides the dpi by 72, so 144 gives 2,
// and a dpi of 0 falls back to 96.
TEST_P(CanvasScalerTableTest, ScaleFactorAndCanvasSizeFollowTheScreen) {
    UiTestWorld world;
    const ScalerCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    Screen::SetDpi(c.dpi);
    RectTransform& canvasRect = world.MakeCanvas("Canvas");
    auto& scaler = canvasRect.GetGameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(c.mode);
    scaler.SetReferenceResolution({1080, 1920});
    scaler.SetMatchMode(c.match);
    scaler.SetMatchWidthOrHeight(c.matchWidthOrHeight);

    // Read straight after the setters with no frame in between, so the scaler has to apply changed
    // settings at once.
    EXPECT_NEAR(scaler.ScaleFactor(), c.expected, 1e-4f);
    const Canvas& canvas = *canvasRect.GetGameObject().GetComponent<Canvas>();
    EXPECT_NEAR(canvas.ScaleFactor(), c.expected, 1e-4f);
    ExpectNear2(canvas.Size(), {static_cast<float>(c.width) / c.expected, static_cast<float>(c.height) / c.expected},
                1e-2f);
    // World space of the canvas is screen pixels.
    ExpectRect(canvasRect.WorldRect(), {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScalerTableTest, testing::ValuesIn(kScalerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasTest, ScreenResizeReachesStretchedChildrenNextFrame) {
    UiTestWorld world;
    RectTransform& canvasRect = world.MakeCanvas("Canvas");
    auto& scaler = canvasRect.GetGameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({500, 1000});
    RectTransform& bar = UiTestWorld::MakeRect("Bar", canvasRect, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}});
    ExpectRect(bar.WorldRect(), {0, 1800, 1000, 200});  // scale 2: 100 canvas units are 200 pixels

    // The width now equals the reference width, so the scale drops from 2 to 1 and the bar's 100
    // units become 100 pixels below the new top edge at 1000.
    Screen::SetSize(500, 1000);
    world.Step();
    ExpectRect(bar.WorldRect(), {0, 900, 500, 100});
    EXPECT_NEAR(canvasRect.GetGameObject().GetComponent<Canvas>()->ScaleFactor(), 1.0f, 1e-5f);
}

TEST(CanvasTest, NestedCanvasSharesTheRootScaleAndSortsByOverride) {
    UiTestWorld world;
    RectTransform& root = world.MakeCanvas("Root", 3);
    root.GetGameObject().GetComponent<Canvas>()->SetScaleFactor(2);
    RectTransform& nestedRect = UiTestWorld::MakeRect("Nested", root, UiTestWorld::Stretch());
    auto& nested = nestedRect.GetGameObject().AddComponent<Canvas>();
    // The order is stored but has no effect until override sorting is on; up to then the root's
    // order 3 counts.
    nested.SetSortingOrder(9);
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(nested.RootCanvas(), root.GetGameObject().GetComponent<Canvas>());
    EXPECT_FLOAT_EQ(nested.ScaleFactor(), 2.0f);
    EXPECT_EQ(nested.EffectiveSortingOrder(), 3);
    nested.SetOverrideSorting(true);
    EXPECT_EQ(nested.EffectiveSortingOrder(), 9);
    ExpectRect(nestedRect.WorldRect(), {0, 0, 1000, 2000});
}

TEST(CanvasTest, CanvasOnPlainTransformIsReported) {
    UiTestWorld world;
    // The world creates this object with a plain transform. The canvas reports that as an error in
    // the log, and the next frame must still run without throwing.
    GameObject& go = world.Create("NotUi");
    go.AddComponent<Canvas>();
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "needs a RectTransform"));
    EXPECT_NO_THROW(world.Step());
}

TEST(SafeAreaTest, ConvertsToAnchorsAndReferenceOffsets) {
    UiTestWorld world;
    Screen::SetSafeArea({20, 100, 940, 1800});  // 40 px notch strip split left/right, 100 px top and bottom
    const SafeAreaAnchors anchors = SafeArea::CurrentAnchors();
    // Each edge is divided by the screen size: 20 / 1000 and 100 / 2000 for the minimum, (20 +
    // 940) / 1000 and (100 + 1800) / 2000 for the maximum.
    ExpectNear2(anchors.anchorMin, {0.02f, 0.05f});
    ExpectNear2(anchors.anchorMax, {0.96f, 0.95f});

    const SafeAreaOffsets offsets = SafeArea::CurrentReferenceOffsets({1080, 1920});
    // Offsets are the same fractions in reference units: 0.02 · 1080 = 21.6 and 0.05 · 1920 = 96.
    ExpectNear2(offsets.offsetMin, {21.6f, 96});
    // The maximum is measured back from the far edge, hence negative: (0.96 - 1) · 1080 = -43.2.
    ExpectNear2(offsets.offsetMax, {-43.2f, -96});

    // Sides are on by default. Switching one off makes its inset 0: the bottom is the y of
    // offsetMin and the right is the x of offsetMax.
    SafeAreaSides sides;
    sides.bottom = false;
    sides.right = false;
    const SafeAreaOffsets partial = SafeArea::CurrentReferenceOffsets({1080, 1920}, sides);
    ExpectNear2(partial.offsetMin, {21.6f, 0});
    ExpectNear2(partial.offsetMax, {0, -96});

    // A zero-sized screen gives the full-screen anchors rather than a division by zero.
    const SafeAreaAnchors none = SafeArea::ToAnchors({0, 0, 0, 0}, {0, 0});
    ExpectNear2(none.anchorMin, {0, 0});
    ExpectNear2(none.anchorMax, {1, 1});
}

}  // namespace
}  // namespace ui_test
