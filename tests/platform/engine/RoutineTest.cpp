/*
 * Checks how routines (coroutines run by the engine) start, wait, stop and die. StartRoutine runs
 * a body at once up to its first wait, and stepping the TestWorld resumes it later, so the tests
 * step frames by hand and compare what the bodies wrote through pointers. Those pointers are
 * passed as coroutine parameters, which the frame copies, and not as lambda captures, which would
 * die with the temporary lambda. The later tests turn to ownership: what happens to a routine and
 * its frame when its owner, or the whole world, goes away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// Has no behaviour of its own; it is there to own routines.
struct Host : Component {};

class RoutineTest : public ::testing::Test {
public:
    TestWorld world;
    // Refers to a component inside world, so world has to stay declared above it: members are
    // initialised in order of declaration.
    Host& host = world.Create("host").AddComponent<Host>();
    std::vector<int64_t> frames;
    void Mark() { frames.push_back(Time::FrameCount()); }
};

// The first mark comes from inside StartRoutine, while the frame count is still 1; the two waits
// then give 2 and 3. Five frames are run, more than the two needed, so a body resumed too often or
// too late would show.
TEST_F(RoutineTest, NextFrameResumesExactlyOneFrameLater) {
    world.Step();  // frame 1
    host.StartRoutine([](RoutineTest* t) -> Routine {
        t->Mark();
        co_await NextFrame{};
        t->Mark();
        co_await NextFrame{};
        t->Mark();
    }(this));
    world.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, SecondsFollowScaledTimeAndRealtimeIgnoresTimeScale) {
    // A value no clock here can give, so a routine that was not resumed fails the check.
    double scaledAt = -1;
    double realAt = -1;
    host.StartRoutine([](double* at) -> Routine {
        co_await Seconds{0.5};
        *at = Time::Now();
    }(&scaledAt));
    host.StartRoutine([](double* at) -> Routine {
        co_await SecondsRealtime{0.5};
        *at = Time::RealtimeSinceStartup();
    }(&realAt));
    // Set after both waits have begun. At 0.1 s a frame, the real wait is over in frame 5, while
    // scaled time gains 0.05 s a frame and reaches 0.5 in frame 10, the last one run.
    world.Engine().SetTimeScale(0.5f);
    world.RunFrames(10, 0.1f);  // 1 s real, 0.5 s scaled
    EXPECT_NEAR(realAt, 0.5, 1e-6);
    EXPECT_NEAR(scaledAt, 0.5, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 10);
}

TEST_F(RoutineTest, UntilPredicateAsyncOperationAndChildRoutines) {
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>* log) -> Routine {
        log->push_back("child start");
        co_await NextFrame{};
        log->push_back("child end");
    };
    host.StartRoutine([](bool* flag, AsyncOperationPtr op, std::vector<std::string>* log, auto child) -> Routine {
        // The predicate captures the pointer, not the bool, so it sees the test change flag later.
        co_await Until{[flag] { return *flag; }};
        log->push_back("flag");
        co_await op;
        log->push_back("op");
        co_await child(log);
        log->push_back("after child");
    }(&flag, op, &log, child));
    // With flag still false the body stays at its first wait, and nothing may be logged however
    // many frames pass.
    world.RunFrames(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    world.Step();
    op->Complete();
    // Enough frames for the rest of the chain: the child needs one more frame between its two
    // entries, and the parent goes on after the child has ended. The log checks the order, not the
    // frame of each entry.
    world.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"flag", "op", "child start", "child end", "after child"}));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
    struct Late : Component {
        // Has no initial value; it must be set before the first frame calls LateUpdate.
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    std::vector<std::string> log;
    world.Create().AddComponent<Late>().log = &log;
    host.StartRoutine([](std::vector<std::string>* log) -> Routine {
        co_await EndOfFrame{};
        log->push_back("eof");
        // Awaited while the end of frame 1 is being handled, so it has to wait for the end of
        // frame 2. Were it met at once, "eof2" would come before the second "late".
        co_await EndOfFrame{};
        log->push_back("eof2");
    }(&log));
    world.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "eof", "late", "eof2"}));
}

TEST_F(RoutineTest, OwnerDestroyOrDeactivationStopsRoutines) {
    struct Guard {
        bool* destroyed;
        ~Guard() { *destroyed = true; }
    };
    bool frameDestroyed = false;
    int ticks = 0;
    RoutineHandle handle = host.StartRoutine([](int* ticks, bool* destroyed) -> Routine {
        // Lives in the coroutine frame. The loop has no exit, so its destructor can run only when
        // the frame itself is destroyed.
        Guard guard{destroyed};
        for (;;) {
            ++*ticks;
            co_await NextFrame{};
        }
    }(&ticks, &frameDestroyed));
    world.RunFrames(2);
    EXPECT_TRUE(handle.IsRunning());
    Object::Destroy(host.GetGameObject());
    world.Step();
    EXPECT_TRUE(frameDestroyed) << "the coroutine frame is freed with its owner";
    EXPECT_FALSE(handle.IsRunning());
    // Taken after the step that carried out the destruction, so a last tick within that step would
    // not matter.
    const int seen = ticks;
    world.RunFrames(3);
    EXPECT_EQ(ticks, seen);

    auto& other = world.Create().AddComponent<Host>();
    int otherTicks = 0;
    other.StartRoutine([](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame{};
        }
    }(&otherTicks));
    // No frame has run yet, so the one tick expected below is the one made inside StartRoutine.
    other.GetGameObject().SetActive(false);
    world.RunFrames(2);
    EXPECT_EQ(otherTicks, 1);
}

TEST_F(RoutineTest, StopFromInsideAndExceptionsAreLogged) {
    RoutineHandle self;
    int after = 0;
    // Takes the handle by address because it does not exist until StartRoutine returns. The first
    // wait makes sure it has been assigned before the body reads it.
    self = host.StartRoutine([](RoutineHandle* self, Host* host, int* after) -> Routine {
        co_await NextFrame{};
        // Stopping itself does not cut the body short here: it runs on to the next wait and is not
        // resumed from there, so after stays 0.
        host->StopRoutine(*self);
        co_await NextFrame{};
        ++*after;
    }(&self, &host, &after));
    host.StartRoutine([]() -> Routine {
        co_await NextFrame{};
        // Leaves the body through the engine, which must log the text as an error, drop the
        // routine and keep stepping frames.
        throw std::runtime_error("boom");
    }());
    world.RunFrames(4);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(world.Engine().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
    std::vector<std::string> log;
    RoutineHandle inner = host.StartRoutine([](std::vector<std::string>* log) -> Routine {
        co_await Seconds{0.1};
        log->push_back("inner");
    }(&log));
    // Receives the handle by value, so the copy lives in this routine's own frame while it waits.
    host.StartRoutine([](RoutineHandle inner, std::vector<std::string>* log) -> Routine {
        co_await inner;
        log->push_back("outer");
    }(inner, &log));
    world.Advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineTest, AnOwnerDestroyedFromItsRoutineOutlivesTheStepAndTheRoutineStops) {
    struct Owner : Component {
        int touched = 0;
    };
    struct Case {
        const char* name;
        bool fromChild;
        bool atOnce;  // in the first step, which runs inside StartRoutine, outside any frame
    };
    for (const Case& test : {Case{"from the routine", false, false}, Case{"from a child routine", true, false},
                             Case{"in its first step, outside a frame", false, true}}) {
        SCOPED_TRACE(test.name);
        Owner& owner = world.Create("owner").AddComponent<Owner>();
        // Watches the owner without relying on the plain reference, which may not be used once the
        // object is gone.
        Ref<Owner> ref(owner);
        std::vector<std::string> log;
        auto destroyOwner = [](Owner* owner, std::vector<std::string>* log) -> Routine {
            co_await NextFrame{};
            Object::DestroyImmediate(owner->GetGameObject());
            ++owner->touched;  // the rest of this resume still runs
            log->push_back("child end");
        };
        owner.StartRoutine(
            [](Owner* owner, std::vector<std::string>* log, bool fromChild, bool atOnce, auto child) -> Routine {
                if (fromChild) {
                    co_await child(owner, log);
                } else {
                    // Skipping this wait puts the destruction inside StartRoutine itself, before
                    // it has returned to the test.
                    if (!atOnce) co_await NextFrame{};
                    Object::DestroyImmediate(owner->GetGameObject());
                    ++owner->touched;
                }
                log->push_back("after");
                co_await NextFrame{};
                log->push_back("next frame");
            }(&owner, &log, test.fromChild, test.atOnce, destroyOwner));
        world.RunFrames(3);
        EXPECT_FALSE(ref);
        // With a child, the parent is still suspended when its owner goes, so "after" is missing.
        // Without one, "after" belongs to the resume already under way and "next frame" lies
        // beyond the wait that ends it.
        EXPECT_EQ(log, test.fromChild ? std::vector<std::string>{"child end"} : std::vector<std::string>{"after"})
            << "a stopped routine ends at its next wait; a finished child does not resume its parent";
        EXPECT_EQ(world.Engine().RunningRoutineCount(), 0u);
    }
}

TEST_F(RoutineTest, ARoutineStartedByAComponentBeingDestroyedIsRefused) {
    // Tries to start a routine from both callbacks that run during destruction. An accepted
    // routine would tick at once, so zero ticks shows that the body was not even entered.
    struct Starter : Component {
        int* ticks = nullptr;
        void OnDisable() override { Begin(); }
        void OnDestroy() override { Begin(); }
        void Begin() {
            StartRoutine([](int* ticks) -> Routine {
                for (;;) {
                    ++*ticks;
                    co_await NextFrame{};
                }
            }(ticks));
        }
    };
    int ticks = 0;
    GameObject& go = world.Create("starter");
    go.AddComponent<Starter>().ticks = &ticks;
    Object::DestroyImmediate(go);
    world.RunFrames(2);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(world.Engine().RunningRoutineCount(), 0u);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "being destroyed"));
}

// Runs an action when the routine frame that holds it is destroyed.
struct OnFrameDeath {
    std::function<void()> action;
    ~OnFrameDeath() {
        // The check matters because calling an empty std::function throws, and an exception
        // leaving a destructor ends the program.
        if (action) action();
    }
};

Routine WaitHolding(std::function<void()> onDeath = {}) {
    // Made when the body first runs, not when WaitHolding is called, so a routine that was not
    // started has no guard to fire.
    OnFrameDeath guard{std::move(onDeath)};
    for (;;) co_await NextFrame{};
}

// A routine's locals die with its frame and may stop or start routines: when it is stopped, and when its
// world ends (a frame stopped again as it died was once destroyed twice).
TEST(RoutineTeardownTest, ARoutineFrameMayStopOrStartRoutinesAsItDies) {
    for (const bool worldEnds : {false, true}) {
        SCOPED_TRACE(worldEnds ? "the world ends" : "stopped");
        auto world = std::make_unique<TestWorld>();
        Engine& engine = world->Engine();
        int died = 0;
        // Owned by no component, so they live until the world's own teardown.
        RoutineHandle first = engine.StartRoutine(WaitHolding(), nullptr);
        RoutineHandle second = engine.StartRoutine(WaitHolding([&] {
                                                       ++died;
                                                       // Runs while the second frame is being destroyed,
                                                       // and needs the current world to be reachable even
                                                       // during that world's teardown.
                                                       Engine::Require().StopRoutine(first);
                                                       Engine::Require().StartRoutine(WaitHolding(), nullptr);
                                                   }),
                                                   nullptr);
        world->Step();
        if (!worldEnds) {
            engine.StopRoutine(second);
            EXPECT_EQ(died, 1);
            EXPECT_FALSE(engine.IsRoutineRunning(first.Id()));
            // Three routines were started; the first and second are gone, which leaves the one
            // from the death action.
            EXPECT_EQ(engine.RunningRoutineCount(), 1u) << "the one started as the second died";
            world->RunFrames(2);
        }
        // Done by hand while died and first are still in scope, since the death action refers to
        // both. When the world ends, this is where the action runs; otherwise it has already run,
        // and the count must stay at 1.
        world.reset();
        EXPECT_EQ(died, 1);
    }
}

// A routine's frame comes from memory its world keeps; it may be made with no world, and outlive the world it
// was made in (made, never started), or be ended while another world is current.
TEST(RoutineTeardownTest, AFrameMayOutliveItsWorldOrEndWhileAnotherWorldIsCurrent) {
    std::optional<Routine> kept;
    std::optional<Routine> madeWithoutWorld(WaitHolding());
    auto first = std::make_unique<TestWorld>();
    // Made while first is current but not started, so this object and not an engine owns the
    // frame.
    kept.emplace(WaitHolding());
    RoutineHandle running = first->Engine().StartRoutine(WaitHolding(), nullptr);
    first->Step();
    {
        TestWorld second;  // current now
        second.Engine().StartRoutine(WaitHolding(), nullptr);
        first->Engine().StopRoutine(running);
        EXPECT_FALSE(first->Engine().IsRoutineRunning(running.Id()));
        first->Step();
        // The frame is made while second is current but run by first, so it is still alive when
        // second ends at the closing brace.
        first->Engine().StartRoutine(WaitHolding(), nullptr);
        second.Step();
        EXPECT_EQ(second.Engine().RunningRoutineCount(), 1u);
    }
    // The world goes before kept, so the frame made in it is freed afterwards.
    first.reset();
    kept.reset();
    madeWithoutWorld.reset();
}

}  // namespace
