// How the bot picks the button a person would press, and presses it as a tap through the pointer, once the
// screen has settled; a press whose click replaces the screen is followed to the new button.
#include <gtest/gtest.h>

#include "bot/ScreenPresser.h"
#include "front/PointerFeed.h"
#include "platform/ui/UiTestWorld.h"

namespace {

using namespace ui_test;
using app::PointerFeed;
using app::bot::FingerStep;
using app::bot::ScreenPresser;

class ScreenPresserTest : public testing::Test {
protected:
    // One frame as the bot plays it: its step through the pointer, then the engine's.
    FingerStep Frame() {
        const FingerStep step = presser.Next({pointer.IsDown(), pointer.Position()});
        if (step.kind == FingerStep::Kind::Down) pointer.Down(step.at);
        if (step.kind == FingerStep::Kind::Up) pointer.Up(step.at);
        world.Step();
        return step;
    }
    // Frames until a press goes down; -1 when none does within `frames`.
    int FramesToPress(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (Frame().kind == FingerStep::Kind::Down) return i;
        }
        return -1;
    }

    UiTestWorld world;
    PointerFeed pointer;
    ScreenPresser presser;
};

TEST_F(ScreenPresserTest, ItChoosesTheTopmostButtonAPressCouldReach) {
    RectTransform& back = world.MakeCanvas("Back", 0);
    Button& left = UiTestWorld::MakeButton("Left", back, UiTestWorld::At(100, 100, 200, 100));
    Button& right = UiTestWorld::MakeButton("Right", back, UiTestWorld::At(600, 100, 200, 100));
    EXPECT_EQ(ScreenPresser::Choose(), &left) << "among equals, the first in the hierarchy";

    RectTransform& cover = world.MakeCanvas("Cover", 5);
    UiTestWorld::MakeImage("Backdrop", cover, UiTestWorld::At(0, 0, 500, 500)).SetRaycastTarget(true);
    EXPECT_EQ(ScreenPresser::Choose(), &right) << "a covered button cannot be reached";

    RectTransform& popup = world.MakeCanvas("Popup", 3);
    Button& middle = UiTestWorld::MakeButton("Middle", popup, UiTestWorld::At(600, 800, 200, 100));
    EXPECT_EQ(ScreenPresser::Choose(), &middle) << "the higher canvas first";

    middle.SetInteractable(false);
    EXPECT_EQ(ScreenPresser::Choose(), &right);
    middle.SetInteractable(true);
    middle.GetGameObject().SetActive(false);
    EXPECT_EQ(ScreenPresser::Choose(), &right);

    RectTransform& label = world.MakeCanvas("WorldLabel", 9);
    label.GetGameObject().GetComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    UiTestWorld::MakeButton("InTheWorld", label, UiTestWorld::At(600, 100, 200, 100));
    EXPECT_EQ(ScreenPresser::Choose(), &right) << "buttons in the world are not screens to pass";

    right.GetGameObject().SetActive(false);
    EXPECT_EQ(ScreenPresser::Choose(), nullptr);
}

TEST_F(ScreenPresserTest, ASettledButtonIsTappedAtItsCentreAndNotAgainTooSoon) {
    RectTransform& canvas = world.MakeCanvas("Canvas");
    Button& button = UiTestWorld::MakeButton("Button", canvas, UiTestWorld::At(100, 100, 200, 100));
    int clicks = 0;
    Connection counting = button.OnClick().Subscribe([&] { ++clicks; });

    EXPECT_EQ(FramesToPress(100), ScreenPresser::kSettleFrames - 1);
    ExpectNear2(pointer.Position(), {200, 150});
    EXPECT_EQ(clicks, 0) << "down, not yet up";
    EXPECT_EQ(Frame().kind, FingerStep::Kind::Up);
    EXPECT_EQ(clicks, 1);

    // Still shown (a panel hiding takes frames): the next press waits.
    EXPECT_EQ(FramesToPress(200), ScreenPresser::kPressGapFrames - 2);
    Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(presser.Presses(), 2);
}

TEST_F(ScreenPresserTest, AClickThatReplacesTheScreenIsFollowedToTheNextScreensButton) {
    RectTransform& first = world.MakeCanvas("First");
    Button& next = UiTestWorld::MakeButton("Next", first, UiTestWorld::At(100, 100, 200, 100));
    Button* done = nullptr;
    int doneClicks = 0;
    Connection doneCounting;
    // The click takes its own screen down and builds the next one, as a panel change does.
    Connection replacing = next.OnClick().Subscribe([&] {
        Object::Destroy(&first.GetGameObject());
        RectTransform& second = world.MakeCanvas("Second");
        done = &UiTestWorld::MakeButton("Done", second, UiTestWorld::At(500, 900, 200, 100));
        doneCounting = done->OnClick().Subscribe([&] { ++doneClicks; });
    });

    ASSERT_GE(FramesToPress(100), 0);
    Frame();
    ASSERT_NE(done, nullptr);
    ASSERT_GE(FramesToPress(200), 0);
    ExpectNear2(pointer.Position(), {600, 950});
    Frame();
    EXPECT_EQ(doneClicks, 1);
}

}  // namespace
