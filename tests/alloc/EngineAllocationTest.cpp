// The engine's bookkeeping takes no memory once warm: tweens of every kind started and ended, routines
// started and ended (children, and routines started from routines), and ray queries while a crowd of
// colliders walks into cells it never stood in. Counts, not times.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "alloc/CountingAllocator.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Physics.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace {

using namespace platform::engine;
using namespace platform::tween;

// Adds nothing to Component; it gives the routines an owner to be started on.
struct Host : Component {};

// What one case works on. The order of members matters: object is created from world, and host is
// added to object.
struct Scene {
    testing_support::TestWorld world;
    GameObject& object = world.Create("mover");
    Host& host = object.AddComponent<Host>();
    int calls = 0;
    // How often the case of tweens ending together has started; it switches that case from
    // staggered to equal durations.
    int cycles = 0;
    float value = 0;
};

// Suspends once per frame counted; with zero it ends without waiting.
Routine WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
}

// Waits for one child, then starts a second routine on the host without waiting for it. Both
// parameters are kept as references across the suspensions, so the Scene must outlive the routine.
Routine WithChildAndSibling(Host& host, int& calls) {
    co_await WaitFrames(2);
    host.StartRoutine(WaitFrames(1));
    co_await Seconds{0.05};
    ++calls;
}

struct Case {
    // Also the source of the test's name, so names must still differ once everything but letters
    // and digits is removed.
    const char* name;
    // Starts the work; the frames after it finish it.
    std::function<void(Scene&)> start;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"a value tween",
     [](Scene& s) {
         // The tween's callbacks hold a pointer to the field, which stays put for as long as the
         // Scene lives.
         float* v = &s.value;
         Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, *v + 1, 0.05f);
     }},
    {"a move, a turn and a scale",
     [](Scene& s) {
         Transform& t = s.object.GetTransform();
         TweenLocalMove(t, t.LocalPosition() + Vector3(0, 0, 1), 0.05f);
         TweenLocalRotate(t, {0, 90, 0}, 0.05f);
         TweenScale(t, 2.0f, 0.05f).SetLoops(2, LoopType::Yoyo);
     }},
    {"a sequence of a move and a turn with a callback",
     [](Scene& s) {
         Transform& t = s.object.GetTransform();
         int* calls = &s.calls;
         Tweens::Sequence()
             .Append(TweenLocalMoveY(t, 1, 0.05f))
             .Join(TweenLocalRotate(t, {0, 45, 0}, 0.05f))
             .AppendCallback([calls] { ++*calls; });
     }},
    {"a delayed call", [](Scene& s) { VirtualTween::DelayedCall(0.05f, [calls = &s.calls] { ++*calls; }); }},
    {"a tween killed before it ends",
     [](Scene& s) {
         TweenHandle move = TweenLocalMoveX(s.object.GetTransform(), 5, 1.0f);
         s.world.Step();
         move.Kill();
     }},
    {"tweens that end together, after they had ended one by one",
     [](Scene& s) {
         // The first three cycles, the test's warm-up, end the six tweens one by one at 0.02 to
         // 0.12 seconds. The five measured cycles give all six 0.05 seconds, so the first joint
         // ending falls inside the measurement.
         const bool together = s.cycles++ >= 3;
         for (int i = 0; i < 6; ++i) {
             const float duration = together ? 0.05f : 0.02f * static_cast<float>(i + 1);
             TweenLocalMoveZ(s.object.GetTransform(), static_cast<float>(i), duration);
         }
     }},
    {"a routine", [](Scene& s) { s.host.StartRoutine(WaitFrames(2)); }},
    {"routines stopped with their object's deactivation",
     [](Scene& s) {
         // A hundred frames outlast the cycle's eight, so only the deactivation can end these
         // routines in time; otherwise the check for running routines would fail.
         s.host.StartRoutine(WaitFrames(100));
         s.host.StartRoutine(WaitFrames(100));
         s.world.Step();
         s.object.SetActive(false);
         // Active again, so that the next cycle can start routines on it.
         s.object.SetActive(true);
     }},
    {"a routine with a child that starts another",
     [](Scene& s) { s.host.StartRoutine(WithChildAndSibling(s.host, s.calls)); }},
};

class EngineAllocationTest : public testing::TestWithParam<Case> {};

// Runs the same work three times to warm up, then five times between two readings of the counter.
TEST_P(EngineAllocationTest, StartingAndEndingAgainTakesNoMemory) {
    Scene scene;
    auto cycle = [&] {
        GetParam().start(scene);
        scene.world.RunFrames(8);
    };
    for (int i = 0; i < 3; ++i) cycle();
    // Both checks prove that the work really ended within its cycle, and they stand before the
    // first reading so that nothing they allocate is measured.
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_EQ(scene.world.Engine().RunningRoutineCount(), 0u);
    const uint64_t before = alloc_count::Allocations();
    for (int i = 0; i < 5; ++i) cycle();
    // The counter covers all threads, so an allocation anywhere in the process between the
    // readings fails this.
    EXPECT_EQ(alloc_count::Allocations() - before, 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EngineAllocationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name: "a delayed call" becomes "adelayedcall".
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

// A crowd running along the track, as followers do, with a ray down at its middle each frame: its colliders
// keep entering cells of the query grid that nobody stood in before.
TEST(EngineAllocationTest, RayQueriesOverACrowdRunningIntoNewCellsTakeNoMemory) {
    testing_support::TestWorld world;
    // Filled before the first reading, so its growth is not measured.
    std::vector<Transform*> crowd;
    for (int i = 0; i < 60; ++i) {
        GameObject& follower = world.Create("follower");
        follower.AddComponent<SphereCollider>().SetRadius(0.4f);
        crowd.push_back(&follower.GetTransform());
    }
    float z = 0;
    auto run = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            z += 3;
            for (size_t i = 0; i < crowd.size(); ++i) {
                // Six abreast in ten rows 1.5 apart: follower 21 is in row 3, column 3, at x 0.5
                // and z + 4.5, right under the ray.
                const auto row = static_cast<float>(i / 6);
                crowd[i]->SetPosition({static_cast<float>(i % 6) - 2.5f, 0, z + row * 1.5f});
            }
            RaycastHit hit;
            // Asked before the world steps, so the query has to see the positions set just above.
            EXPECT_TRUE(Physics::Raycast({0.5f, 5, z + 4.5f}, {0, -1, 0}, 10, Physics::kAllLayers, &hit));
            world.Step();
        }
    };
    // The warm-up takes z to 60, with the last row at 73.5. The measured run goes on to 660, so
    // nearly all of it crosses ground where no collider has stood.
    run(20);
    const uint64_t before = alloc_count::Allocations();
    run(200);
    EXPECT_EQ(alloc_count::Allocations() - before, 0u);
}

}  // namespace
