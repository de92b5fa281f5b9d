/*
 * Checks how anchors, pivot, anchored position and size delta combine into local and world
 * rectangles, and how those react to resizing, helper setters and re-parenting. A table drives the
 * static placements, while the other tests build a small tree by hand and mostly change it step by
 * step, so later expectations build on earlier changes. World coordinates start at the canvas's
 * bottom-left corner, with y growing upwards.
 */
#include "UiTestWorld.h"

namespace ui_test {
namespace {

struct PlacementCase {
    const char* name;
    // The values run anchor minimum, anchor maximum, pivot, anchored position, size delta. The
    // size delta is added to the span between the anchors: -20 across a 1000-wide parent gives
    // 980, and with both anchors on one point it is the size itself.
    Placement placement;
    // Measured from the rectangle's own pivot: a 100 x 50 rectangle starts at -50, -25 with a
    // centred pivot and at 0, 0 with a bottom-left one.
    Rect localRect;
    Rect worldRect;  // on a 1000 x 2000 screen at scale 1
};

// The canvas spans (0,0)-(1000,2000) with its pivot at the centre.
const PlacementCase kPlacements[] = {
    {"centred",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
     {-50, -25, 100, 50},
     {450, 975, 100, 50}},
    {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {0, 0, 100, 50}, {10, 20, 100, 50}},
    {"stretched with margins",
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
     {-490, -980, 980, 1960},
     {10, 20, 980, 1960}},
    {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 100}}, {-100, -100, 100, 100}, {895, 1895, 100, 100}},
    {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 200}}, {-500, -200, 1000, 200}, {0, 1790, 1000, 200}},
    {"pivot top-left",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}},
     {0, -100, 100, 100},
     {500, 900, 100, 100}},
    {"split anchors",
     {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {0, 10}},
     {-250, -5, 500, 10},
     {250, 1095, 500, 10}},
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class RectPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(RectPlacementTest, RectAndWorldCornersFollowAnchorsPivotAndSize) {
    UiTestWorld world;
    const PlacementCase& c = GetParam();
    RectTransform& canvas = world.MakeCanvas("Canvas");
    RectTransform& rt = UiTestWorld::MakeRect("R", canvas, c.placement);
    ExpectRect(rt.Rect(), c.localRect);
    ExpectRect(rt.WorldRect(), c.worldRect);
    const auto corners = rt.WorldCorners();
    // Corners run clockwise from the bottom left: bottom left, top left, top right, bottom right.
    ExpectNear2({corners[0].x, corners[0].y}, {c.worldRect.x, c.worldRect.y});
    ExpectNear2({corners[1].x, corners[1].y}, {c.worldRect.x, c.worldRect.y + c.worldRect.height});
    ExpectNear2({corners[2].x, corners[2].y}, {c.worldRect.x + c.worldRect.width, c.worldRect.y + c.worldRect.height});
    ExpectNear2({corners[3].x, corners[3].y}, {c.worldRect.x + c.worldRect.width, c.worldRect.y});
    ExpectNear2(rt.AnchoredPosition(), c.placement.anchoredPosition);
}

INSTANTIATE_TEST_SUITE_P(Table, RectPlacementTest, testing::ValuesIn(kPlacements), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // Test names allow only letters, digits and underscores, but the table uses spaces and
        // hyphens. The cast is needed because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(RectTransformTest, ParentResizeKeepsAnchoredPositionsAndStretchesChildren) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    RectTransform& panel = UiTestWorld::MakeRect("Panel", canvas, UiTestWorld::At(100, 100, 400, 200));
    RectTransform& corner = UiTestWorld::MakeRect("Corner", panel, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
    RectTransform& fill = UiTestWorld::MakeRect("Fill", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    RectTransform& inner = UiTestWorld::MakeRect("Inner", fill, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {10, 10}});

    panel.SetSizeDelta({600, 300});

    ExpectNear2(corner.AnchoredPosition(), {-10, -10});
    // The right edge stays 10 inside the panel's, at 700 - 10 = 690, so the left edge is 690 - 50
    // = 640.
    ExpectRect(corner.WorldRect(), {100 + 600 - 60, 100 + 300 - 60, 50, 50});
    ExpectRect(fill.WorldRect(), {110, 110, 580, 280});
    // A grandchild anchored to its stretched parent's corner follows it.
    ExpectRect(inner.WorldRect(), {680, 110, 10, 10});

    // Moving the pivot keeps the anchored position, so the rectangle itself moves.
    panel.SetPivot({0.5f, 0.5f});
    // The pivot was the bottom-left corner at (100, 100). That point is now the centre, giving 100
    // - 300 = -200 and 100 - 150 = -50, and the descendants shift by the same amount.
    ExpectRect(panel.WorldRect(), {-200, -50, 600, 300});
    ExpectRect(inner.WorldRect(), {380, -40, 10, 10});
}

TEST(RectTransformTest, OffsetsAndSizeHelpers) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    RectTransform& rt = UiTestWorld::MakeRect("R", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}});
    ExpectNear2(rt.OffsetMin(), {10, 20});
    ExpectNear2(rt.OffsetMax(), {-10, -20});

    rt.SetOffsetMin({30, 40});
    rt.SetOffsetMax({-50, -60});
    ExpectRect(rt.WorldRect(), {30, 40, 1000 - 80, 2000 - 100});
    ExpectNear2(rt.OffsetMin(), {30, 40});
    ExpectNear2(rt.OffsetMax(), {-50, -60});

    // Stretched horizontally: sizeDelta takes up the difference from the anchors' span.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_NEAR(rt.Size().x, 300, 1e-3f);
    EXPECT_NEAR(rt.SizeDelta().x, -700, 1e-3f);

    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 120);
    // The expected x is read from the rectangle itself, so this checks only the vertical placement
    // and the size.
    ExpectRect(rt.WorldRect(), {rt.WorldRect().x, 2000 - 15 - 120, 300, 120});
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 200);
    ExpectRect(rt.WorldRect(), {5, 2000 - 15 - 120, 200, 120});
}

TEST(RectTransformTest, TransformMovesAndReparentingStayConsistent) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    RectTransform& a = UiTestWorld::MakeRect("A", canvas, UiTestWorld::At(0, 0, 200, 200));
    RectTransform& b = UiTestWorld::MakeRect("B", canvas, UiTestWorld::At(500, 500, 400, 400));
    RectTransform& child =
        UiTestWorld::MakeRect("Child", a, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {20, 20}});

    // A tween moving the plain transform is seen as a move of the anchored position.
    child.SetLocalPosition(child.LocalPosition() + Vector3{5, 5, 0});
    ExpectNear2(child.AnchoredPosition(), {15, 5});

    // World placement is kept on re-parenting; a later resize of the new parent keeps the anchored position.
    const Rect before = child.WorldRect();
    child.SetParent(&b, true);
    ExpectRect(child.WorldRect(), before);
    // Read after re-parenting, because keeping the world placement changes the value: the child's
    // pivot at (115, 105) against the new parent's centre at (700, 700) gives (-585, -595).
    const Vector2 anchored = child.AnchoredPosition();
    b.SetSizeDelta({600, 600});
    ExpectNear2(child.AnchoredPosition(), anchored);
    // The new parent grows from its bottom-left corner, so its centre moves to (800, 800) and
    // takes the child along: x becomes 800 - 585 - 10 = 205.
    ExpectNear2({child.WorldRect().x, child.WorldRect().y}, {500 + 300 + anchored.x - 10, 500 + 300 + anchored.y - 10});
}

TEST(RectTransformTest, ChildCreatedUnderOffCentreParentStartsAtItsAnchors) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    RectTransform& parent = UiTestWorld::MakeRect("P", canvas, UiTestWorld::At(0, 0, 200, 100));
    GameObject& go = GameObject::Create<RectTransform>("C", &parent);
    auto& child = static_cast<RectTransform&>(go.GetTransform());
    // The parent's pivot is its bottom-left corner, so a child left at local position zero would
    // read (-100, -50) here.
    ExpectNear2(child.AnchoredPosition(), {0, 0});
    // Default anchors are the centre of the parent; default size 100 x 100.
    ExpectRect(child.WorldRect(), {50, -0, 100, 100});
}

}  // namespace
}  // namespace ui_test
