/*
 * Moves a cursor along a curve frame by frame and checks what it reports on the way: the ratio of
 * distance covered, the points passed and the end. The fixture sets up the track, subscribes to
 * the three events and stamps reports with its own frame counter, so tests set a distance and
 * speed, run frames and compare the logs. A table covers speeds and directions; the other tests
 * cover jumps, looping, orientation, and handlers that clear the curve or destroy the mover during
 * a report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/spline/Curve.h"
#include "platform/spline/CurveCursorMover.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using platform::spline::Curve;
using platform::spline::CurveCursorMover;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing_support::TestWorld;

namespace {

// Compares by distance, so one tolerance covers all three axes; the message prints both vectors,
// because the bare distance would not tell which axis is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::length(actual - expected), 0, tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

// A straight track of five points, 2 units apart along z, carrying a follower; every report is recorded.
class CursorTest : public ::testing::Test {
protected:
    CursorTest() {
        GameObject& go = world.Create("track");
        curve = &go.AddComponent<Curve>();
        curve->SetPoints({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}});
        // Added to the object that already carries the curve; the test never hands the curve to
        // the mover itself.
        mover = &go.AddComponent<CurveCursorMover>();
        follower = &world.Create("spawn").GetTransform();
        mover->SetFollower(follower);
        points = mover->PointReached().Subscribe([this](CurveCursorMover& sender, const auto& args) {
            EXPECT_EQ(&sender, mover);
            reached.emplace_back(frame, args.index);
            events.push_back("point " + std::to_string(args.index));
        });
        ratio = mover->ParameterChanged().Subscribe([this](CurveCursorMover&, float r) {
            ratios.push_back(r);
            events.push_back("ratio " + std::to_string(r));
        });
        end = mover->EndReached().Subscribe([this](CurveCursorMover&) {
            endFrames.push_back(frame);
            events.push_back("end");
        });
    }

    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so reports made during the first step carry frame 1.
            ++frame;
            world.Step(dt);
        }
    }

    TestWorld world;
    Curve* curve = nullptr;
    CurveCursorMover* mover = nullptr;
    Transform* follower = nullptr;
    int frame = 0;
    std::vector<std::pair<int, int>> reached;  // (frame, point index)
    std::vector<float> ratios;
    std::vector<int> endFrames;
    // One log shared by the three handlers, since separate lists could not show the order between
    // different events.
    std::vector<std::string> events;
    // Declared last and so destroyed first: the handlers are disconnected before the lists they
    // write to and the world go away.
    Connection points, ratio, end;
};

// The cursor covers speed * dt units a frame on a track 8 units long, which gives the expected
// frame numbers.
struct RunCase {
    const char* name;
    float speed;
    float dt;
    float startDistance;
    int frames;
    std::vector<std::pair<int, int>> reached;
    std::vector<int> endFrames;
};

// Names the case in test listings (the default would dump its bytes).
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class CursorRunTest : public CursorTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(CursorRunTest, ReportsEachPointPassedOnceInOrderOfTravel) {
    const RunCase& c = GetParam();
    // A jump reports no points, so reached holds only what the frames below pass. From 5 at one
    // unit a frame, the cursor is at 6 (point 3) in frame 1 and at 8 (point 4) in frame 3.
    mover->SetDistance(c.startDistance);
    mover->SetSpeed(c.speed);
    Frames(c.frames, c.dt);
    EXPECT_THAT(reached, ElementsAreArray(c.reached));
    EXPECT_THAT(endFrames, ElementsAreArray(c.endFrames));
}

// The last move is cut off at the track's end: at three units a frame the cursor stands at 3, 6
// and then 8, not 9. Backwards treats distance 0 as the end, so point 0 and the end are both
// reported in frame 8.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorRunTest,
    ::testing::Values(
        // One unit per frame: every other frame lands exactly on a point; the start point is not "reached".
        RunCase{"OneUnitPerFrame", 4, 0.25f, 0, 10, {{2, 1}, {4, 2}, {6, 3}, {8, 4}}, {8}},
        RunCase{"QuarterUnitPerFrame", 2, 0.125f, 0, 40, {{8, 1}, {16, 2}, {24, 3}, {32, 4}}, {32}},
        // Three units per frame passes points without landing on them, sometimes two in a frame.
        RunCase{"ThreeUnitsPerFrame", 6, 0.5f, 0, 4, {{1, 1}, {2, 2}, {2, 3}, {3, 4}}, {3}},
        RunCase{"WholeTrackInOneFrame", 100, 0.5f, 0, 3, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, {1}},
        RunCase{"FromTheMiddle", 4, 0.25f, 5, 4, {{1, 3}, {3, 4}}, {3}},
        RunCase{"Backwards", -4, 0.25f, 8, 10, {{2, 3}, {4, 2}, {6, 1}, {8, 0}}, {8}},
        RunCase{"Paused", 0, 0.25f, 0, 10, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorTest, DistanceRatioAndTheFollowerTrackTime) {
    mover->SetSpeed(2);
    Frames(4, 0.25f);  // 1 s
    EXPECT_FLOAT_EQ(mover->Distance(), 2);
    EXPECT_FLOAT_EQ(mover->DistanceRatio(), 0.25f);
    ExpectNear(follower->Position(), {0, 0, 2});
    // Half a unit a frame on 8 units adds 0.0625 to the ratio each time.
    EXPECT_THAT(ratios, ElementsAre(0.0625f, 0.125f, 0.1875f, 0.25f));

    Frames(12, 0.25f);  // 3 s more: the end is at 4 s
    EXPECT_FLOAT_EQ(mover->DistanceRatio(), 1);
    EXPECT_EQ(ratios.size(), 16u);  // no notifications once it stands at the end
    EXPECT_THAT(endFrames, ElementsAre(16));

    mover->SetSpeed(0);
    world.Engine().SetTimeScale(0.5f);
    mover->SetDistance(4);  // a jump: reported as a change, passes no points
    EXPECT_FLOAT_EQ(ratios.back(), 0.5f);
    ExpectNear(follower->Position(), {0, 0, 4});
    mover->SetSpeed(2);
    // Four frames of 0.25 s at half time scale make 0.5 s, and at speed 2 that is one unit: 4 + 1
    // = 5.
    Frames(4, 0.25f);  // scaled time: half a second
    EXPECT_FLOAT_EQ(mover->Distance(), 5);
    // Still the entry from frame 16: neither the jump back to 4 nor the move on to 5 has reported
    // a point.
    EXPECT_EQ(reached.back(), (std::pair{16, 4}));
}

TEST_F(CursorTest, EachFrameNotifiesTheRatioBeforeThePointsAndTheEnd) {
    mover->SetSpeed(6);
    Frames(2, 0.5f);
    // The cursor stops at 3 and then 6, and 3/8 and 6/8 give the ratios; std::to_string writes six
    // decimals.
    EXPECT_THAT(events, ElementsAre("ratio 0.375000", "point 1", "ratio 0.750000", "point 2", "point 3"));
    events.clear();
    Frames(1, 0.5f);
    EXPECT_THAT(events, ElementsAre("ratio 1.000000", "point 4", "end"));
}

TEST_F(CursorTest, ClearingTheCurveAtTheLastPointEndsTheRun) {
    // What a level does when its track is finished.
    Connection finish = mover->PointReached().Subscribe([this](CurveCursorMover& sender, const auto& args) {
        // With five points, only index 4 gets past this line, so the curve is cleared while the
        // mover is still reporting that move.
        if (args.index + 1 < curve->PointCount()) return;
        curve->Clear();
        sender.SetSpeed(0);
    });
    mover->SetSpeed(4);
    Frames(8, 0.25f);
    const Vector3 stoppedAt = follower->Position();
    ExpectNear(stoppedAt, {0, 0, 8});
    EXPECT_THAT(endFrames, IsEmpty());  // the curve changed under the move: the rest of it is not reported
    EXPECT_EQ(mover->Distance(), 0);
    EXPECT_EQ(mover->DistanceRatio(), 0);

    // A speed on an empty curve must neither move the follower nor report anything, so it stays
    // where the track ended and reached keeps its four entries.
    mover->SetSpeed(4);
    Frames(3, 0.25f);
    ExpectNear(follower->Position(), stoppedAt);
    EXPECT_EQ(reached.size(), 4u);
}

TEST_F(CursorTest, RepeatedAndCoincidentPointsAreEachReported) {
    // The same road added twice, as a level does when its start runs twice; and a point doubled.
    curve->SetPoints({{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 4}});
    for (const Vector3& p : std::vector<Vector3>{{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 4}}) curve->AddPoint(p);
    // Along z the points now run 0, 2, 2, 4, 0, 2, 2, 4, and the segments add up to 2 + 0 + 2 + 4
    // + 2 + 0 + 2 = 12. A doubled point adds no length, so points 1 and 2 share distance 2 and are
    // both reported in frame 2.
    EXPECT_FLOAT_EQ(curve->Length(), 12);
    mover->SetSpeed(4);
    Frames(24, 0.25f);
    EXPECT_THAT(reached, ElementsAre(std::pair{2, 1}, std::pair{2, 2}, std::pair{4, 3}, std::pair{8, 4},
                                     std::pair{10, 5}, std::pair{10, 6}, std::pair{12, 7}));
}

TEST_F(CursorTest, DestroyingTheMoverFromAHandlerStopsTheReports) {
    // Connected after the fixture's own handler, which therefore still records point 2 before the
    // mover is destroyed.
    Connection destroyer = mover->PointReached().Subscribe([](CurveCursorMover& sender, const auto& args) {
        if (args.index == 2) Object::DestroyImmediate(sender);
    });
    mover->SetSpeed(100);
    // The first frame would pass all four points, yet 3 and 4 must not follow once the mover is
    // gone. The second frame shows that the world runs on without it.
    Frames(2, 0.5f);
    EXPECT_THAT(reached, ElementsAre(std::pair{1, 1}, std::pair{1, 2}));
    // Looked up through the curve's object, because the mover pointer is dangling by now.
    EXPECT_EQ(curve->GetGameObject().GetComponent<CurveCursorMover>(), nullptr);
}

TEST_F(CursorTest, LoopingWrapsToTheStartAndCountsThePointItLandsOn) {
    mover->SetEndMode(CurveCursorMover::EndMode::Loop);
    mover->SetDistance(6);
    mover->SetSpeed(4);
    Frames(2, 0.5f);
    // The first ratio comes from the jump to 6. Frame 1 ends exactly on 8 and reports the end;
    // frame 2 starts over, so point 0 counts as passed before point 1 at distance 2.
    EXPECT_THAT(events, ElementsAre("ratio 0.750000", "ratio 1.000000", "point 4", "end", "ratio 0.250000", "point 0",
                                    "point 1"));
    mover->SetDistance(-1);
    // In Loop mode a negative distance wraps around the length: 8 - 1 = 7.
    EXPECT_FLOAT_EQ(mover->Distance(), 7);
}

TEST_F(CursorTest, FollowerLooksAlongTheSegmentItIsOn) {
    curve->SetPoints({{0, 0, 0}, {10, 0, 10}, {10, 0, 20}});
    const float diagonal = std::sqrt(200.0f);
    // Half of the slanted first segment, about 7.07 units along it, lies at (5, 0, 5).
    mover->SetDistance(diagonal / 2);
    ExpectNear(follower->Position(), {5, 0, 5});
    ExpectNear(follower->Forward(), glm::normalize(Vector3(1, 0, 1)));
    ExpectNear(follower->Up(), {0, 1, 0});

    mover->SetDistance(diagonal + 4);
    ExpectNear(follower->Position(), {10, 0, 14});
    ExpectNear(follower->Forward(), {0, 0, 1});

    // Turning the curve turns the follower with it on the next update.
    curve->GetTransform().SetEulerAngles({0, 90, 0});
    Frames(1, 0.25f);
    // A quarter turn about y takes (x, 0, z) to (z, 0, -x), so (10, 0, 14) becomes (14, 0, -10)
    // and the forward z axis becomes x.
    ExpectNear(follower->Position(), {14, 0, -10});
    ExpectNear(follower->Forward(), {1, 0, 0});

    mover->SetOrientFollower(false);
    follower->SetRotation(Math::Identity());
    mover->SetDistance(1);
    // Distance 1 lies on the slanted segment of a turned curve, so a forward still along z shows
    // that the follower was moved but not rotated.
    ExpectNear(follower->Forward(), {0, 0, 1});
}

}  // namespace
