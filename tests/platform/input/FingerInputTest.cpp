/*
 * Feeds raw touches by finger id into a finger-tracking service, steps a test world, and compares
 * the events that come out with expected text. The fixture subscribes one recorder to each of four
 * event sinks and appends to a single log, so the order of the log is the order of dispatch.
 * Feeding raises nothing by itself; the next step applies the feeds and then raises the events.
 * Tests therefore feed, step, and read the log or the finger list. The service belongs to the
 * current world, so a world must exist before its instance is fetched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/input/FingerInput.h"
#include "platform/input/ScriptedInput.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using namespace platform::input;
using testing_support::TestWorld;

namespace {

// The tolerance is absolute and applies per component; projecting through a field of view brings
// in rounding that exact equality would trip over.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Records every finger event as "kind id (dx,dy) swipe (sx,sy)".
class FingerInputTest : public ::testing::Test {
protected:
    FingerInputTest() : input(FingerInput::Instance()) {
        Record(input.OnFingerDown(), "down");
        Record(input.OnFingerUpdate(), "update");
        Record(input.OnFingerTap(), "tap");
        Record(input.OnFingerUp(), "up");
    }

    // The kind is taken by value and moved through the capture because the callback runs long
    // after this call returns. It also captures this, so it may run only while the fixture is
    // alive.
    void Record(EventSink<Finger&> event, std::string kind) {
        connections.push_back(event.Subscribe([this, kind](Finger& f) {
            const auto d = f.ScreenDelta();
            const auto s = f.SwipeScreenDelta();
            // The int casts truncate toward zero. The tests feed whole pixels, so nothing is lost,
            // but a fractional delta such as 0.9 would be logged as 0.
            log.push_back(kind + " " + std::to_string(f.Index()) + " (" + std::to_string(int(d.x)) + "," +
                          std::to_string(int(d.y)) + ") swipe (" + std::to_string(int(s.x)) + "," +
                          std::to_string(int(s.y)) + ")");
        }));
    }

    // Hands over the log and leaves it empty, so a comparison sees just the events since the
    // previous call.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    // Member order matters: the world is constructed before the initializer list fetches the
    // service, and connections, declared last, is destroyed first, while the log its callbacks
    // write to still exists.
    TestWorld world;
    FingerInput& input;
    std::vector<std::string> log;
    std::vector<Connection> connections;
};

TEST_F(FingerInputTest, DownUpdateUpAndDeltasFrameByFrame) {
    struct Frame {
        std::vector<std::pair<char, Vector2>> feeds;  // 'd' down, 'm' move, 'u' up
        std::vector<std::string> events;
    };
    // Several moves in one frame fold into one update. In the fourth frame the finger goes from
    // (110,100) through (120,110) to (130,120), so the delta is (20,20), while the swipe is still
    // measured from the down at (100,100) and gives (30,20). The lifting frame raises an update
    // before its up.
    const Frame frames[] = {
        {{{'d', {100, 100}}}, {"down 3 (0,0) swipe (0,0)", "update 3 (0,0) swipe (0,0)"}},
        {{{'m', {110, 100}}}, {"update 3 (10,0) swipe (10,0)"}},
        {{}, {"update 3 (0,0) swipe (10,0)"}},  // held still: still updated
        {{{'m', {120, 110}}, {'m', {130, 120}}}, {"update 3 (20,20) swipe (30,20)"}},
        {{{'u', {140, 120}}}, {"update 3 (10,0) swipe (40,20)", "up 3 (10,0) swipe (40,20)"}},
        {{}, {}},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        for (const auto& [kind, pos] : frames[i].feeds) {
            if (kind == 'd') input.FeedDown(3, pos);
            if (kind == 'm') input.FeedMove(3, pos);
            if (kind == 'u') input.FeedUp(3, pos);
        }
        EXPECT_TRUE(log.empty());  // nothing happens before the next Step
        world.Step(0.1f);
        EXPECT_EQ(TakeLog(), frames[i].events);
    }
    EXPECT_TRUE(input.GetFingers().empty());
}

TEST_F(FingerInputTest, FingerStateAcrossItsLife) {
    // Stays null unless the callback runs; without the check at the end, the expectations inside
    // the callback could be skipped unnoticed.
    Finger* seen = nullptr;
    auto c = input.OnFingerUp().Subscribe([&](Finger& f) {
        seen = &f;
        EXPECT_FALSE(f.IsDown());
        EXPECT_TRUE(f.Up());
        // Age starts at 0 in the frame of the down, and three more steps of 0.1 follow before the
        // up is seen.
        EXPECT_NEAR(f.Age(), 0.3f, 1e-5f);
        EXPECT_EQ(f.StartScreenPosition(), Vector2(10, 10));
        // The last position is that of the previous frame, (20,10), not the start and not the
        // newly fed (60,10).
        EXPECT_EQ(f.LastScreenPosition(), Vector2(20, 10));
        EXPECT_EQ(f.ScreenPosition(), Vector2(60, 10));
        EXPECT_FALSE(f.Tap());  // too old for a tap
    });
    input.FeedDown(0, {10, 10});
    world.Step(0.1f);
    ASSERT_EQ(input.GetFingers().size(), 1u);
    // This reference is good only while the finger is tracked. After the lifting step the list is
    // empty, so the test no longer touches it and merely compares the saved pointer with null.
    Finger& f = *input.GetFingers()[0];
    EXPECT_TRUE(f.Down());
    EXPECT_TRUE(f.IsDown());
    EXPECT_EQ(f.Age(), 0.0f);
    input.FeedMove(0, {20, 10});
    world.Step(0.1f);
    // Down() marks just the frame in which the touch began, whereas IsDown() stays true until the
    // lift.
    EXPECT_FALSE(f.Down());
    world.Step(0.1f);
    input.FeedUp(0, {60, 10});
    world.Step(0.1f);
    EXPECT_NE(seen, nullptr);
    EXPECT_TRUE(input.GetFingers().empty());
}

TEST_F(FingerInputTest, TapsGuiAndScaledDeltas) {
    // Starting over the interface does not silence a finger: finger 1 begins at y 600, above the
    // limit of 500, and still raises its events. It matters for StartedOverGui() and for the
    // filtered finger list.
    input.SetOverGuiPredicate([](Vector2 p) { return p.y > 500; });
    input.FeedDown(1, {100, 600});
    input.FeedUp(1, {102, 600});  // down and up in one frame
    world.Step();
    // Events come after the frame's feeds are applied: the down already sees the final position.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"down 1 (2,0) swipe (2,0)", "update 1 (2,0) swipe (2,0)",
                                                   "tap 1 (2,0) swipe (2,0)", "up 1 (2,0) swipe (2,0)"}));

    input.FeedDown(2, {100, 100});
    world.Step();
    ASSERT_EQ(input.GetFingers().size(), 1u);
    EXPECT_FALSE(input.GetFingers()[0]->StartedOverGui());
    input.FeedDown(5, {100, 700});
    world.Step();
    EXPECT_EQ(input.GetFingers().size(), 2u);
    EXPECT_EQ(input.GetFingers(true).size(), 1u);  // the one that started over the interface is left out

    Screen::SetDpi(320);
    input.FeedMove(2, {140, 100});
    world.Step();
    // The move from x 100 to 140 is 40 pixels, and the expected 20 means that a density of 320
    // halves it.
    EXPECT_EQ(input.GetFingers()[0]->ScaledDelta(), Vector2(20, 0));
    input.FeedCancelAll();
    // Discards what the earlier steps logged for fingers 2 and 5, leaving the comparison below
    // with the events of the cancelling step.
    TakeLog();
    world.Step();  // cancelled fingers are lifted, never as taps
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update 2 (0,0) swipe (40,0)", "up 2 (0,0) swipe (40,0)",
                                                   "update 5 (0,0) swipe (0,0)", "up 5 (0,0) swipe (0,0)"}));
    EXPECT_TRUE(input.GetFingers().empty());

    // Held too long, or moved too far: no tap.
    input.FeedDown(1, {0, 0});
    world.RunFrames(20);
    input.FeedUp(1, {0, 0});
    input.FeedDown(2, {0, 0});
    world.Step();
    input.FeedUp(2, {300, 0});
    TakeLog();
    world.Step();
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test: 0 for a line starting with "tap", npos for one such as "up 2 ...".
    for (const std::string& line : TakeLog()) EXPECT_NE(line.rfind("tap", 0), 0u) << line;
}

TEST_F(FingerInputTest, AReusedIdStartsAFreshFingerTheNextFrame) {
    input.FeedDown(0, {10, 10});
    world.Step();
    input.FeedUp(0, {10, 10});
    // The id is still held by the finger being lifted, so this down and the move after it wait for
    // the following step. There they are applied together, and the new finger's first event
    // already shows 310 - 300 = 10, with nothing carried over from (10,10).
    input.FeedDown(0, {300, 300});
    input.FeedMove(0, {310, 300});
    world.Step();
    EXPECT_EQ(TakeLog().back(), "up 0 (0,0) swipe (0,0)");
    world.Step();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"down 0 (10,0) swipe (10,0)", "update 0 (10,0) swipe (10,0)"}));
}

TEST_F(FingerInputTest, WorldPositionAtADistanceFromTheCamera) {
    // A square screen makes the horizontal field equal to the vertical one. With 90 degrees, half
    // the view is 45 degrees, and pixel (400,400) looks straight ahead from the camera at (0,1,0).
    Screen::SetSize(800, 800);
    GameObject& go = world.Create("cam");
    // Calls that pass no camera find theirs through this tag.
    go.SetTag("MainCamera");
    auto& camera = go.AddComponent<Camera>();
    camera.SetFieldOfView(90);
    go.GetTransform().SetPosition({0, 1, 0});

    input.FeedDown(0, {400, 400});
    world.Step();
    Finger& f = *input.GetFingers()[0];
    ExpectNear(f.GetWorldPosition(10), {0, 1, 10});
    input.FeedMove(0, {800, 400});  // to the right edge: tan(45°) × 10 to the side
    world.Step();
    ExpectNear(f.GetWorldPosition(10), {10, 1, 10});
    ExpectNear(f.GetWorldDelta(10), {10, 0, 0});
    // The world delta grows with the distance: the same 400 pixel move covers 10 units at distance
    // 10 and 50 at distance 50.
    ExpectNear(f.GetWorldDelta(50), {50, 0, 0});
    ExpectNear(f.GetStartWorldPosition(10, &camera), {0, 1, 10});

    // With the main camera inactive there is nothing to project through, so the result is the zero
    // vector and an error is logged.
    go.SetActive(false);
    ExpectNear(f.GetWorldPosition(10), {0, 0, 0});
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "camera"));
}

// Uses no fixture, because the fixture would hold a world of its own alive throughout and the two
// worlds here must follow one another.
TEST(FingerInputEngineTest, EachEngineGetsAFreshService) {
    int calls = 0;
    {
        TestWorld first;
        // Never disconnected: the subscription must still end with its world.
        FingerInput::Instance().OnFingerDown().Subscribe([&](Finger&) { ++calls; }).Release();
        FingerInput::Instance().FeedDown(0, {1, 1});
        first.Step();
        EXPECT_EQ(calls, 1);
    }
    TestWorld second;
    FingerInput::Instance().FeedDown(0, {1, 1});
    second.Step();
    // Still 1: had the first world's subscription survived, this second down would have made it 2.
    // The finger count below shows that the new service did receive the touch.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(FingerInput::Instance().GetFingers().size(), 1u);
}

TEST_F(FingerInputTest, ScriptedDragIsSeenFrameByFrame) {
    ScriptedInput script;
    script.Drag(7, {100, 100}, {200, 140}, 4).Wait(1).Tap(8, {50, 50});
    // The drag takes six frames (down, four moves, up), the wait one and the tap two, which makes
    // nine.
    EXPECT_EQ(script.PendingFrames(), 9);
    std::vector<float> dx;
    auto c = input.OnFingerUpdate().Subscribe([&](Finger& f) {
        // Finger 8 raises updates on the same sink later, so its deltas have to be kept out.
        if (f.Index() == 7) dx.push_back(f.ScreenDelta().x);
    });
    world.Step();  // the down is applied in the frame it was scripted for
    EXPECT_EQ(TakeLog().front(), "down 7 (0,0) swipe (0,0)");
    world.RunFrames(5);
    EXPECT_EQ(TakeLog().back(), "up 7 (0,0) swipe (100,40)");
    // The 100 pixels across are split over four moves of 25; the down and up frames add no
    // movement.
    EXPECT_EQ(dx, (std::vector<float>{0, 25, 25, 25, 25, 0}));
    // Covers the waiting frame, then the tap's down and up frames, which is why finger 8 gets two
    // updates.
    world.RunFrames(3);
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"down 8 (0,0) swipe (0,0)", "update 8 (0,0) swipe (0,0)",
                                                   "update 8 (0,0) swipe (0,0)", "tap 8 (0,0) swipe (0,0)",
                                                   "up 8 (0,0) swipe (0,0)"}));

    // Two fingers together.
    script.At(0, ScriptedInput::Action::Down, 1, {0, 0});
    // Frame numbers count from the script's current position: after nine frames have been played,
    // frame 0 is still the next step.
    script.At(0, ScriptedInput::Action::Down, 2, {10, 0});
    script.At(1, ScriptedInput::Action::Up, 1, {0, 0});
    world.Step();
    EXPECT_EQ(input.GetFingers().size(), 2u);
    world.Step();
    EXPECT_EQ(input.GetFingers().size(), 1u);
}

}  // namespace
