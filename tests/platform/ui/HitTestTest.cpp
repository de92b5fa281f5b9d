/*
 * Checks which UI graphic a screen point hits: by canvas order, sibling order and nesting, and
 * through disabled parts, canvas groups and masks. The fixture stacks a full-screen image on a
 * lower canvas and two overlapping images on an upper one, then each test changes one thing and
 * asks for the topmost hit again. Scene repeats that setup as a plain object, so that the last
 * test can build a new one for each row of its table. Most questions go to the point kCentre,
 * where all three images overlap.
 */
#include <functional>

#include "UiTestWorld.h"
#include "platform/engine/ui/RectMask2D.h"

namespace ui_test {
namespace {

// Two full-screen canvases with overlapping images; the point (500, 1000) is covered by all of them.
class HitTestTest : public testing::Test {
protected:
    // UpperFirst covers x 400 to 600 and y 900 to 1100, UpperSecond x 450 to 650 and y 950 to
    // 1150. Both hold (500, 1000), while (420, 920) lies in the first alone.
    HitTestTest() {
        lower = &world.MakeCanvas("LowerCanvas", 0);
        upper = &world.MakeCanvas("UpperCanvas", 10);
        UiTestWorld::MakeImage("LowerImage", *lower, UiTestWorld::At(0, 0, 1000, 2000));
        first = &UiTestWorld::MakeImage("UpperFirst", *upper, UiTestWorld::At(400, 900, 200, 200));
        second = &UiTestWorld::MakeImage("UpperSecond", *upper, UiTestWorld::At(450, 950, 200, 200));
    }

    static constexpr Vector2 kCentre{500, 1000};
    UiTestWorld world;
    // These pointers refer to objects that live in the world and own nothing; one goes stale if a
    // test destroys its object.
    RectTransform* lower = nullptr;
    RectTransform* upper = nullptr;
    Image* first = nullptr;
    Image* second = nullptr;
};

TEST_F(HitTestTest, HigherSortingOrderThenLaterSiblingIsOnTop) {
    const auto hits = UiTestWorld::Events().RaycastAll(kCentre);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->Name(), "UpperSecond");
    EXPECT_EQ(hits[1].gameObject->Name(), "UpperFirst");
    EXPECT_EQ(hits[2].gameObject->Name(), "LowerImage");
    EXPECT_EQ(hits[0].sortingOrder, 10);
    // Only the first image covers (420, 920).
    EXPECT_EQ(UiTestWorld::TopAt({420, 920}), "UpperFirst");

    // -1 puts the upper canvas below the lower one's 0, so even its topmost image loses to the
    // full-screen image.
    upper->GetGameObject().GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "LowerImage");

    // Equal orders: the canvas later in the hierarchy wins.
    upper->GetGameObject().GetComponent<Canvas>()->SetSortingOrder(0);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "UpperSecond");
    // The first sibling lies beneath the others, so the two images change places.
    second->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "UpperFirst");
}

TEST_F(HitTestTest, ChildrenAreAboveTheirParent) {
    Image& child = UiTestWorld::MakeImage("Child", first->GetTransform(), UiTestWorld::Stretch());
    EXPECT_EQ(UiTestWorld::TopAt({420, 920}), "Child");
    // With false the child keeps its stretched layout instead of its place on the screen, so it
    // now fills UpperSecond, which does not reach (420, 920).
    child.GetTransform().SetParent(&second->GetTransform(), false);
    EXPECT_EQ(UiTestWorld::TopAt({420, 920}), "UpperFirst");
}

TEST_F(HitTestTest, NonTargetsDisabledAndInactiveGraphicsLetHitsThrough) {
    second->SetRaycastTarget(false);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "UpperFirst");
    first->SetEnabled(false);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "LowerImage");
    first->SetEnabled(true);
    first->GetGameObject().SetActive(false);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "LowerImage");
    // The canvas is switched off before the image is switched on again, so the next check shows
    // that an active image on a disabled canvas is not hit.
    upper->GetGameObject().GetComponent<Canvas>()->SetEnabled(false);
    first->GetGameObject().SetActive(true);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "LowerImage");
    // A transparent image still catches hits, as in the engine.
    upper->GetGameObject().GetComponent<Canvas>()->SetEnabled(true);
    // UpperSecond is still no raycast target here, so the transparent image is the top candidate.
    first->SetColor(Color::Clear());
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "UpperFirst");
}

TEST_F(HitTestTest, CanvasGroupsBlockOrPassRaycasts) {
    auto& group = upper->GetGameObject().AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "LowerImage");
    // With both canvases letting rays pass, nothing is left to hit at the point.
    lower->GetGameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    EXPECT_FALSE(UiTestWorld::Events().IsScreenPointOverGameObject(kCentre));

    // A group that ignores its parents blocks again for its own subtree.
    auto& own = second->GetGameObject().AddComponent<CanvasGroup>();
    own.SetIgnoreParentGroups(true);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "UpperSecond");
    // The lower canvas's group still lets hits through, so nothing takes over from UpperSecond.
    own.SetBlocksRaycasts(false);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "");

    // Disabled groups have no effect.
    group.SetEnabled(false);
    own.SetEnabled(false);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "UpperSecond");
}

TEST_F(HitTestTest, NestedCanvasWithOverrideSortsAmongRootCanvases) {
    RectTransform& nestedRect = UiTestWorld::MakeRect("Nested", *lower, UiTestWorld::Stretch());
    auto& nested = nestedRect.GetGameObject().AddComponent<Canvas>();
    UiTestWorld::MakeImage("NestedImage", nestedRect, UiTestWorld::At(480, 980, 40, 40));
    // Without the override the nested canvas sorts with its root at 0, below the upper canvas at
    // 10.
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "UpperSecond");
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(20);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "NestedImage");
    // Groups above a canvas that sorts on its own do not stop hits on it.
    lower->GetGameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    EXPECT_EQ(UiTestWorld::TopAt(kCentre), "NestedImage");
}

TEST_F(HitTestTest, MasksClipHits) {
    RectTransform& viewport = UiTestWorld::MakeRect("Viewport", *upper, UiTestWorld::At(0, 0, 100, 100));
    viewport.GetGameObject().AddComponent<RectMask2D>();
    UiTestWorld::MakeImage("Content", viewport, UiTestWorld::At(0, 0, 100, 400));
    EXPECT_EQ(UiTestWorld::TopAt({50, 50}), "Content");
    // The content reaches up to y = 400, but the mask ends at 100, so a point at 250 falls through
    // to the image below.
    EXPECT_EQ(UiTestWorld::TopAt({50, 250}), "LowerImage");
}

TEST_F(HitTestTest, ScreenResizeMovesHitAreasWithTheLayout) {
    // Pinned to the top right corner with a size of 50 by 50: x 950 to 1000 and y 1950 to 2000 at
    // first, then x 450 to 500 and y 750 to 800 once the screen is 500 by 800.
    RectTransform& corner = UiTestWorld::MakeRect("Corner", *upper, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    corner.GetGameObject().AddComponent<Image>();
    EXPECT_EQ(UiTestWorld::TopAt({990, 1990}), "Corner");
    Screen::SetSize(500, 800);
    EXPECT_EQ(UiTestWorld::TopAt({490, 790}), "Corner");
}

// Hit tests reuse what they walked until something changes; every kind of change made after a hit, in the
// same frame, is seen by the next hit, the way a button changed and pressed in one frame must be.
// The fixture's scene, one per case.
struct Scene {
    // Sets up the same canvases and images as the fixture, in a type that a loop can create and
    // drop, since GoogleTest builds a fixture only once per test.
    Scene() {
        lower = &world.MakeCanvas("LowerCanvas", 0);
        upper = &world.MakeCanvas("UpperCanvas", 10);
        UiTestWorld::MakeImage("LowerImage", *lower, UiTestWorld::At(0, 0, 1000, 2000));
        first = &UiTestWorld::MakeImage("UpperFirst", *upper, UiTestWorld::At(400, 900, 200, 200));
        second = &UiTestWorld::MakeImage("UpperSecond", *upper, UiTestWorld::At(450, 950, 200, 200));
    }
    UiTestWorld world;
    RectTransform* lower = nullptr;
    RectTransform* upper = nullptr;
    Image* first = nullptr;
    Image* second = nullptr;
};

TEST(HitListTest, AChangeMadeAfterAHitIsSeenByTheNextHitInTheSameFrame) {
    constexpr Vector2 kCentre{500, 1000};
    using HitTestTest = Scene;
    struct Case {
        const char* change;
        std::function<void(HitTestTest&)> make;
        // Name of the image expected on top after the change.
        const char* top;
    };
    const Case cases[] = {
        {"the top image moved off the point",
         [](HitTestTest& t) {
             t.second->GetTransform().SetLocalPosition({-1000, -1000, 0});
         },
         "UpperFirst"},
        {"the top image moved under the lower canvas",
         [](HitTestTest& t) { t.second->GetTransform().SetParent(&t.lower->GetTransform(), false); }, "UpperFirst"},
        {"the images swapped places among their siblings",
         [](HitTestTest& t) { t.second->GetTransform().SetAsFirstSibling(); }, "UpperFirst"},
        {"the top image's object deactivated", [](HitTestTest& t) { t.second->GetGameObject().SetActive(false); },
         "UpperFirst"},
        {"the top image destroyed", [](HitTestTest& t) { Object::DestroyImmediate(t.second->GetGameObject()); },
         "UpperFirst"},
        {"a new image over everything",
         [](HitTestTest& t) { UiTestWorld::MakeImage("New", *t.upper, UiTestWorld::At(0, 0, 1000, 2000)); }, "New"},
        {"a mask that leaves the point out",
         [](HitTestTest& t) {
             RectTransform& clip = UiTestWorld::MakeRect("Clip", *t.upper, UiTestWorld::Stretch());
             // True keeps the images where they are on the screen, so moving them under the clip
             // does not by itself take them off the point.
             t.first->GetTransform().SetParent(&clip, true);
             t.second->GetTransform().SetParent(&clip, true);
             clip.GetGameObject().AddComponent<RectMask2D>();
             // The clip is stretched over a screen of 1000 by 2000, so this size delta leaves it
             // 10 by 10.
             clip.SetSizeDelta({-990, -1990});
         },
         "LowerImage"},
        {"the upper canvas nested under the lower one, behind its image",
         [](HitTestTest& t) {
             // Once nested without an override, the canvas no longer sorts by its own 10 but by
             // its place in the lower one, where the first sibling lies behind LowerImage.
             t.upper->SetParent(&t.lower->GetTransform(), false);
             t.upper->SetAsFirstSibling();
         },
         "LowerImage"},
        {"the upper canvas's group stops blocking",
         [](HitTestTest& t) { t.upper->GetGameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
         "LowerImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new scene for each row, because changes such as destroying the image cannot be undone
        // for the next one.
        Scene fresh;
        // This first hit matters beyond its result: it makes the hit test store what it walked.
        // Without it the change would meet no stored list, and a stale one could not show up.
        ASSERT_EQ(UiTestWorld::TopAt(kCentre), "UpperSecond");
        c.make(fresh);
        // No step runs between the change and this hit, so the change has to be noticed within the
        // same frame.
        EXPECT_EQ(UiTestWorld::TopAt(kCentre), c.top);
    }
}

}  // namespace
}  // namespace ui_test
