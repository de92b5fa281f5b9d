/*
 * Checks the flat list that BuildDrawList makes from the canvases of the current world: which
 * graphics are in it, in what order, and with what pixel geometry, colour and clipping. Each test
 * builds a hierarchy, builds a list and looks at its items by graphic name. A list is a snapshot,
 * so tests build a new one after each change.
 */
#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/UiDrawList.h"

namespace ui_test {
namespace {

// Keeps the list's order and leaves nothing out, so one comparison covers drawing order, missing
// items and unexpected ones.
std::vector<std::string> Names(const UiDrawList& list) {
    std::vector<std::string> names;
    for (const UiDrawItem& item : list.items) names.push_back(item.graphic->Name());
    return names;
}

// Gives the first item with that name, or null if there is none. The pointer leads into the list,
// so the list must stay alive and unchanged while it is used.
const UiDrawItem* Find(const UiDrawList& list, const std::string& name) {
    for (const UiDrawItem& item : list.items) {
        if (item.graphic->Name() == name) return &item;
    }
    return nullptr;
}

TEST(DrawListTest, OrderIsSortingOrderThenHierarchy) {
    UiTestWorld world;
    // Made first but given the higher order, so drawing it last cannot be a result of creation
    // order.
    RectTransform& top = world.MakeCanvas("TopCanvas", 10);
    RectTransform& bottom = world.MakeCanvas("BottomCanvas", 0);
    UiTestWorld::MakeImage("Top", top, UiTestWorld::Stretch());
    Image& back = UiTestWorld::MakeImage("Back", bottom, UiTestWorld::Stretch());
    UiTestWorld::MakeImage("BackChild", back.GetTransform(), UiTestWorld::Stretch());
    RectTransform& nested = UiTestWorld::MakeRect("NestedCanvas", bottom, UiTestWorld::Stretch());
    auto& nestedCanvas = nested.GetGameObject().AddComponent<Canvas>();
    UiTestWorld::MakeImage("Nested", nested, UiTestWorld::Stretch());
    UiTestWorld::MakeImage("After", bottom, UiTestWorld::Stretch());
    Image& hidden = UiTestWorld::MakeImage("Hidden", bottom, UiTestWorld::Stretch());
    hidden.GetGameObject().SetActive(false);

    // Within one order the walk goes parent, children, next sibling. The nested canvas does not
    // override sorting yet, so its image keeps its place in the hierarchy, and the inactive image
    // is absent.
    EXPECT_EQ(Names(BuildDrawList()), (std::vector<std::string>{"Back", "BackChild", "Nested", "After", "Top"}));

    nestedCanvas.SetOverrideSorting(true);
    nestedCanvas.SetSortingOrder(20);
    const UiDrawList sorted = BuildDrawList();
    EXPECT_EQ(Names(sorted), (std::vector<std::string>{"Back", "BackChild", "After", "Top", "Nested"}));
    EXPECT_EQ(sorted.items.back().sortingOrder, 20);
    // The item takes its sorting order from the nested canvas but names the root canvas as its
    // canvas.
    EXPECT_EQ(sorted.items.back().canvas, bottom.GetGameObject().GetComponent<Canvas>());

    // Switching the nested canvas off removes its graphics; they do not fall back to the canvas
    // above.
    nestedCanvas.SetEnabled(false);
    EXPECT_EQ(Names(BuildDrawList()), (std::vector<std::string>{"Back", "BackChild", "After", "Top"}));
    // Disabling the graphic component removes only that graphic and its child is still drawn,
    // whereas deactivating an object, as done to the top canvas below, removes everything under
    // it.
    back.SetEnabled(false);
    EXPECT_EQ(Names(BuildDrawList()), (std::vector<std::string>{"BackChild", "After", "Top"}));
    top.GetGameObject().SetActive(false);
    EXPECT_EQ(Names(BuildDrawList()), (std::vector<std::string>{"BackChild", "After"}));
}

TEST(DrawListTest, ItemsCarryGeometryColourAndContent) {
    UiTestWorld world;
    RectTransform& canvasRect = world.MakeCanvas("Canvas");
    canvasRect.GetGameObject().GetComponent<Canvas>()->SetScaleFactor(2);
    auto& group = canvasRect.GetGameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);

    Image& bar = UiTestWorld::MakeImage("Bar", canvasRect, UiTestWorld::At(10, 20, 100, 10));
    bar.SetSprite("ui/progress");
    bar.SetColor({1, 0, 0, 0.8f});
    bar.SetTint({0.5f, 1, 1, 1});
    bar.SetType(ImageType::Filled);
    bar.SetFillMethod(ImageFillMethod::Horizontal);
    bar.SetFillAmount(1.5f);  // clamped
    bar.SetFillAmount(0.25f);

    RectTransform& labelRect = UiTestWorld::MakeRect("Label", canvasRect, UiTestWorld::At(0, 0, 50, 20));
    auto& label = labelRect.GetGameObject().AddComponent<Text>();
    label.SetText("x{0}");
    label.SetFontSize(24);
    label.SetAlignment(TextAnchor::MiddleCenter);

    const UiDrawList list = BuildDrawList();
    const UiDrawItem* barItem = Find(list, "Bar");
    ASSERT_NE(barItem, nullptr);
    EXPECT_EQ(barItem->kind, UiDrawKind::Image);
    EXPECT_EQ(barItem->sprite, "ui/progress");
    // Canvas units to pixels at scale 2.
    ExpectRect(barItem->rect, {20, 40, 200, 20});
    EXPECT_FLOAT_EQ(barItem->scale, 2.0f);
    EXPECT_FLOAT_EQ(barItem->fillAmount, 0.25f);
    // A quarter of the 200 pixel width is filled, starting at the left edge.
    ExpectRect(barItem->filledRect, {20, 40, 50, 20});
    // Colour, tint and group alpha are multiplied: red is 1 · 0.5, and alpha is 0.8 · 1 · 0.5 =
    // 0.4.
    EXPECT_NEAR(barItem->color.r, 0.5f, 1e-6f);
    EXPECT_NEAR(barItem->color.g, 0.0f, 1e-6f);
    EXPECT_NEAR(barItem->color.a, 0.4f, 1e-6f);
    EXPECT_TRUE(barItem->raycastTarget);

    const UiDrawItem* labelItem = Find(list, "Label");
    ASSERT_NE(labelItem, nullptr);
    EXPECT_EQ(labelItem->kind, UiDrawKind::Text);
    // The placeholder reaches the list as written; nothing fills it in on the way.
    EXPECT_EQ(labelItem->text, "x{0}");
    // The font size stays in canvas units, unlike the rectangles, which are already in pixels at
    // scale 2.
    EXPECT_FLOAT_EQ(labelItem->fontSize, 24.0f);
    EXPECT_EQ(labelItem->alignment, TextAnchor::MiddleCenter);
    EXPECT_NEAR(labelItem->color.a, 0.5f, 1e-6f);
}

TEST(DrawListTest, MasksGiveClipRectsAndCanHideTheirOwnGraphic) {
    UiTestWorld world;
    RectTransform& canvas = world.MakeCanvas("Canvas");
    Image& viewport = UiTestWorld::MakeImage("Viewport", canvas, UiTestWorld::At(100, 100, 200, 200));
    auto& mask = viewport.GetGameObject().AddComponent<Mask>();
    RectTransform& inner = UiTestWorld::MakeRect("Inner", viewport.GetTransform(), UiTestWorld::At(50, 50, 400, 400));
    inner.GetGameObject().AddComponent<RectMask2D>();
    UiTestWorld::MakeImage("Item", inner, UiTestWorld::At(0, 0, 10, 10));
    UiTestWorld::MakeImage("Outside", canvas, UiTestWorld::At(0, 0, 10, 10));

    const UiDrawList list = BuildDrawList();
    const UiDrawItem* item = Find(list, "Item");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->clipped);
    // The viewport covers 100 to 300 on both axes and the inner rect 150 to 550, so 150 to 300 is
    // common to both. The clip rect comes from the masks alone and not from the item's own 10 x 10
    // size.
    ExpectRect(item->clipRect, {150, 150, 150, 150});  // both masks intersected
    EXPECT_FALSE(Find(list, "Outside")->clipped);
    ASSERT_NE(Find(list, "Viewport"), nullptr);

    mask.SetShowMaskGraphic(false);
    // The list is a temporary, which is fine here because the pointer is only compared with null.
    EXPECT_EQ(Find(BuildDrawList(), "Viewport"), nullptr);
}

TEST(DrawListTest, WorldSpaceCanvasIsDrawnButNotHit) {
    UiTestWorld world;
    RectTransform& canvasRect = world.MakeCanvas("World");
    auto& canvas = *canvasRect.GetGameObject().GetComponent<Canvas>();
    canvas.SetRenderMode(RenderMode::WorldSpace);
    // At scale 0.5 the 4 x 2 canvas measures 2 x 1 world units around (10, 0, 5), so its left edge
    // is at x = 9 and its top at y = 0.5.
    canvasRect.SetSizeDelta({4, 2});
    canvasRect.SetPosition({10, 0, 5});
    canvasRect.SetLocalScale({0.5f, 0.5f, 0.5f});
    UiTestWorld::MakeImage("Sign", canvasRect, UiTestWorld::Stretch());
    world.Step();
    const UiDrawList list = BuildDrawList();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].renderMode, RenderMode::WorldSpace);
    EXPECT_FALSE(list.items[0].raycastTarget);
    EXPECT_NEAR(list.items[0].corners[0].x, 9, 1e-4f);
    EXPECT_NEAR(list.items[0].corners[2].y, 0.5f, 1e-4f);
    EXPECT_NEAR(list.items[0].corners[2].z, 5, 1e-4f);
    // TopAt gives an empty name when nothing is hit.
    EXPECT_EQ(UiTestWorld::TopAt({9.5f, 0}), "");
}

}  // namespace
}  // namespace ui_test
