/*
 * Checks the life of a single tween: start, delay, easing, loops, pause, completion, kill and the
 * reuse of its place by a later tween. Probe supplies the driven float and counts callbacks, and
 * the fixtures pair it with a TestWorld whose Step is one frame of a chosen length. Most
 * expectations come from adding up those steps and reading a linear tween as a fraction of its
 * duration. Handles outlive their tweens in several tests, since a handle must turn inert instead
 * of reaching whatever takes the old place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using namespace platform::tween;
using testing_support::TestWorld;

namespace {

// A float that tweens can drive, with counters for every callback.
struct Probe {
    float value = 0;
    // Over a run of three loops, steps rises at each loop end to 3, while completes and kills rise
    // once, when the last loop is over.
    int starts = 0, updates = 0, steps = 0, completes = 0, kills = 0;

    // The captured this ties the tween to this probe's address. Passing Linear replaces the
    // library default of OutQuad, so that half the time gives half the way unless a test asks for
    // another ease.
    TweenHandle To(float end, float duration, Ease ease = Ease::Linear) {
        return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(ease)
            .OnStart([this] { ++starts; })
            .OnUpdate([this] { ++updates; })
            .OnStepComplete([this] { ++steps; })
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
    }
};

class TweenTest : public ::testing::Test {
protected:
    TestWorld world;
    Probe probe;
};

TEST_F(TweenTest, MovesInScaledTimeAndFinishesWithCallbacksInOrder) {
    std::vector<std::string> order;
    float v = 0;
    TweenHandle t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)  // float from 10.0f
                        .OnStart([&] { order.push_back("start"); })
                        .OnComplete([&] { order.push_back("complete"); })
                        .OnKill([&] { order.push_back("kill"); });
    // OutQuad at half time is 1 - 0.5·0.5 = 0.75, and 0.75 of 10 is 7.5; a linear tween would
    // stand at 5.
    world.Step(0.5f);
    EXPECT_NEAR(v, 7.5f, 1e-5);  // the default ease is OutQuad
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
    // The clock would reach 1.25, beyond the duration, and the value still stops exactly at 10.
    world.Step(0.75f);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "complete", "kill"}));
    EXPECT_FALSE(t.IsActive());
    t.Kill();  // inert
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartAndCapturesTheStartValueAfterIt) {
    probe.To(1.0f, 1.0f).SetDelay(0.5f);
    world.Step(0.25f);
    probe.value = 0.5f;  // moved by someone else during the delay: the tween starts from here
    EXPECT_EQ(probe.starts, 0);
    world.Step(0.5f);  // 0.25 s past the delay
    EXPECT_EQ(probe.starts, 1);
    // A quarter of the way from 0.5 to 1 is 0.625. Had the start been read when the tween was
    // made, the value would be 0.25.
    EXPECT_NEAR(probe.value, 0.5f + 0.5f * 0.25f, 1e-5);
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(probe.value, 1.0f);
    EXPECT_EQ(probe.starts, 1);
}

struct LoopCase {
    const char* name;
    LoopType type;
    // Values at 1.25 s, at 2.5 s and after the end. Incremental starts each pass where the last
    // one stopped, giving 1.25, 2.5 and 3; a yoyo is 0.25 s into its way back at 1.25 s, hence
    // 0.75, and ends at 1 because its third pass runs forward.
    float at1_25, at2_5, atEnd;
};
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenLoopTest : public ::testing::TestWithParam<LoopCase> {
protected:
    TestWorld world;
    Probe probe;
};

TEST_P(TweenLoopTest, ThreeLoopsOfOneSecond) {
    const LoopCase& c = GetParam();
    probe.To(1.0f, 1.0f).SetLoops(3, c.type);
    world.Step(1.25f);
    EXPECT_NEAR(probe.value, c.at1_25, 1e-5);
    world.Step(1.25f);
    EXPECT_NEAR(probe.value, c.at2_5, 1e-5);
    // Two loops have ended by now, yet OnComplete waits for the last one.
    EXPECT_EQ(probe.completes, 0);
    world.Step(1.0f);
    EXPECT_NEAR(probe.value, c.atEnd, 1e-5);
    EXPECT_EQ(probe.steps, 3);
    EXPECT_EQ(probe.completes, 1);
    EXPECT_EQ(probe.kills, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, TweenLoopTest,
                         ::testing::Values(LoopCase{"Restart", LoopType::Restart, 0.25f, 0.5f, 1.0f},
                                           LoopCase{"Yoyo", LoopType::Yoyo, 0.75f, 0.5f, 1.0f},
                                           LoopCase{"Incremental", LoopType::Incremental, 1.25f, 2.5f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, InfiniteLoopsKeepGoing) {
    TweenHandle t = probe.To(1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    // With -1 loops there is no end to measure, so the duration is reported as infinity.
    EXPECT_TRUE(std::isinf(t.Duration()));
    for (int i = 0; i < 401; ++i) world.Step(0.25f);  // 100.25 s: loop 100 is a forward one
    EXPECT_TRUE(t.IsPlaying());
    // 100 whole loops are an even number, so the yoyo is moving forward and 0.25 s into the loop
    // reads 0.25, not 0.75.
    EXPECT_NEAR(probe.value, 0.25f, 1e-4);
    EXPECT_EQ(probe.steps, 100);
    t.Complete();  // no effect on infinite loops
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(probe.completes, 0);
}

// A frame of any length (a stalled game, a bad time step): a looping tween plays at most a bounded number
// of loops one by one, lands where the time says and goes on from there; a finite one simply finishes.
struct LongFrameCase {
    const char* name;
    float dt;
    LoopType type;
    float value;  // where the frame leaves a one-second tween from 0 to 1; NaN: anywhere in that range
};
void PrintTo(const LongFrameCase& c, std::ostream* os) {
    *os << c.name;
}
// TweenTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class TweenLongFrameTest : public TweenTest, public ::testing::WithParamInterface<LongFrameCase> {};

TEST_P(TweenLongFrameTest, AnInfiniteLoopPlaysABoundedNumberOfLoopsAndGoesOn) {
    const LongFrameCase& c = GetParam();
    TweenHandle t = probe.To(1.0f, 1.0f).SetLoops(-1, c.type);
    world.Step(c.dt);
    EXPECT_TRUE(t.IsPlaying());
    // The count is exactly the cap: loops beyond it are skipped without firing OnStepComplete, yet
    // the position still allows for them.
    EXPECT_EQ(probe.steps, Tween::kMaxLoopsPerMove);
    // A comparison with NaN is always false, so EXPECT_NEAR could not pass here. At the largest
    // float neighbouring values lie far more than a second apart, so no position within a loop can
    // be worked out.
    if (std::isnan(c.value)) {
        EXPECT_TRUE(probe.value >= 0.0f && probe.value <= 1.0f) << probe.value;
    } else {
        EXPECT_NEAR(probe.value, c.value, 1e-4);
    }
    const float before = probe.value;
    world.Step(0.25f);
    // The absolute difference is needed because a yoyo may be on its way down.
    EXPECT_NEAR(std::fabs(probe.value - before), 0.25f, 1e-4) << "it goes on at its own pace";
    EXPECT_EQ(probe.completes, 0);
}

// The fraction .25 is exact in a float of this size, so it survives as the position in the loop.
// For the yoyo, 1000001 finished loops is odd, so it is going back and stands at 1 - 0.25 = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Frames, TweenLongFrameTest,
    ::testing::Values(LongFrameCase{"AMillionSeconds", 1000000.25f, LoopType::Restart, 0.25f},
                      LongFrameCase{"AMillionAndOneSecondsYoyo", 1000001.25f, LoopType::Yoyo, 0.75f},
                      LongFrameCase{"TheLargestFloat", std::numeric_limits<float>::max(), LoopType::Restart, NAN},
                      LongFrameCase{"Infinity", std::numeric_limits<float>::infinity(), LoopType::Restart, NAN},
                      LongFrameCase{"InfinityYoyo", std::numeric_limits<float>::infinity(), LoopType::Yoyo, NAN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, AFrameOfAnyLengthFinishesAFiniteTweenAndANaNFrameMovesNothing) {
    for (const float dt : {1e6f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()}) {
        Probe p;
        // Three incremental loops of 1 end at 3, so the value shows that each loop was counted
        // even though a single frame covers them all.
        TweenHandle t = p.To(1.0f, 1.0f).SetLoops(3, LoopType::Incremental);
        world.Step(dt);
        EXPECT_FLOAT_EQ(p.value, 3.0f) << dt;
        EXPECT_EQ(p.steps, 3) << dt;
        EXPECT_EQ(p.completes, 1) << dt;
        EXPECT_FALSE(t.IsActive()) << dt;
    }
    TweenHandle t = probe.To(1.0f, 1.0f).SetLoops(-1);
    world.Step(0.25f);
    // NaN plus anything is NaN, so once added to the tween's clock it would never leave. The next
    // step of 0.25 has to bring the value to 0.5, as if this frame had not happened.
    world.Step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_NEAR(probe.value, 0.25f, 1e-5);
    world.Step(0.25f);
    EXPECT_NEAR(probe.value, 0.5f, 1e-5);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsWhileTheGameIsFrozen) {
    Probe frozen;
    // SetUpdate(true) puts this tween on unscaled time, while the other one follows the engine's
    // time scale.
    probe.To(1.0f, 1.0f).SetUpdate(true);
    frozen.To(1.0f, 1.0f);
    world.Engine().SetTimeScale(0);
    world.Step(0.5f);
    EXPECT_NEAR(probe.value, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(frozen.value, 0.0f);
    // At scale 0 the other tween does not merely stand still: it has not started, so its OnStart
    // is still to come.
    EXPECT_EQ(frozen.starts, 0);
    world.Engine().SetTimeScale(2);
    // At scale 2 the step is worth 0.5 s to the scaled tween, taking it from 0 to 0.5, and 0.25 s
    // to the unscaled one, from 0.5 to 0.75.
    world.Step(0.25f);
    EXPECT_NEAR(frozen.value, 0.5f, 1e-5);
    EXPECT_NEAR(probe.value, 0.75f, 1e-5);
}

struct KillCase {
    bool complete;
    // The value right after the kill: 0.25, where the tween stood, or the end value 1 if it was
    // told to complete.
    float value;
    int completes;
};
// These cases have no name field, so failures are labelled by the mode.
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << (c.complete ? "complete" : "stop");
}

class TweenKillTest : public ::testing::TestWithParam<KillCase> {
protected:
    TestWorld world;
    Probe probe;
};

TEST_P(TweenKillTest, KillFiresOnKillAndCompletesOnlyWhenAsked) {
    const KillCase& c = GetParam();
    TweenHandle t = probe.To(1.0f, 1.0f);
    world.Step(0.25f);
    t.Kill(c.complete);
    EXPECT_FLOAT_EQ(probe.value, c.value);
    EXPECT_EQ(probe.completes, c.completes);
    EXPECT_EQ(probe.kills, 1);
    EXPECT_FALSE(t.IsActive());
    // A further second shows that the dead tween neither moves the value nor fires OnKill again.
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(probe.value, c.value);
    EXPECT_EQ(probe.kills, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, TweenKillTest, ::testing::Values(KillCase{false, 0.25f, 0}, KillCase{true, 1.0f, 1}),
                         [](const auto& info) { return std::string(info.param.complete ? "Complete" : "Stop"); });

TEST_F(TweenTest, KillByTargetAndByIdCountsWhatItKilled) {
    GameObject& a = world.Create("a");
    GameObject& b = world.Create("b");
    TweenHandle moveA = TweenMove(a.GetTransform(), {1, 0, 0}, 1.0f);
    TweenHandle scaleA = TweenScale(a.GetTransform(), 2.0f, 1.0f);
    TweenHandle moveB = TweenMove(b.GetTransform(), {1, 0, 0}, 1.0f).SetId("hud");
    TweenHandle byNumber = probe.To(1.0f, 1.0f).SetId(7);
    TweenHandle byObject = probe.To(1.0f, 1.0f).SetTarget(&probe);

    EXPECT_TRUE(Tweens::IsTweening(&a.GetTransform()));
    // The shortcuts register the transform as the tween's target, so one call with its address
    // ends both the move and the scale; the tween on b has another target and stays.
    EXPECT_EQ(Tweens::Kill(&a.GetTransform()), 2);
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_FALSE(scaleA.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(&a.GetTransform()));
    EXPECT_EQ(Tweens::Kill("nothing"), 0);
    EXPECT_EQ(Tweens::Kill(7), 1);
    EXPECT_EQ(Tweens::Kill("7"), 0);  // ids of different kinds never match
    EXPECT_TRUE(byObject.IsActive());
    EXPECT_EQ(Tweens::Kill(&probe), 1);
    EXPECT_FALSE(byNumber.IsActive());

    moveB.Pause();
    EXPECT_TRUE(Tweens::IsTweening("hud"));
    // The second argument narrows the question to tweens that are playing, which leaves out a
    // paused one.
    EXPECT_FALSE(Tweens::IsTweening("hud", true));
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 0);
    // A paused tween is still active: the playing count is 0, yet KillAll finds this one.
    EXPECT_EQ(Tweens::KillAll(), 1);
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
    GameObject& go = world.Create("mover");
    int callbacks = 0;
    TweenHandle t = TweenMove(go.GetTransform(), {4, 0, 0}, 1.0f)
                        .OnUpdate([&] { ++callbacks; })
                        .OnComplete([&] { ++callbacks; })
                        .OnKill([&] { ++callbacks; });
    world.Step(0.25f);
    EXPECT_EQ(callbacks, 1);
    Object::Destroy(go);
    world.Step(0.25f);  // the tween still runs this frame; the object goes at its end
    world.Step(0.25f);
    // The second call comes from the frame in which the object was destroyed. After that the count
    // stays put, so neither OnComplete nor OnKill reports the end.
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, AutoKillOffKeepsTheTweenForRestart) {
    TweenHandle t = probe.To(1.0f, 1.0f).SetAutoKill(false);
    world.Step(1.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(probe.kills, 0);
    t.Restart();
    // Restart writes the start value at once, before any step.
    EXPECT_FLOAT_EQ(probe.value, 0.0f);
    world.Step(0.5f);
    EXPECT_NEAR(probe.value, 0.5f, 1e-5);
    // Still the completion of the first run; the second is only half way.
    EXPECT_EQ(probe.completes, 1);
    // Goto applies the value at once and leaves the tween paused.
    t.Goto(0.75f);
    EXPECT_NEAR(probe.value, 0.75f, 1e-5);
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenTest, FromRelativeAndIntegerValues) {
    probe.value = 3;
    // From swaps the ends: the tween runs from the given 1 back to the 3 that the probe held, so
    // half way is 2.
    probe.To(1.0f, 1.0f).From();
    EXPECT_FLOAT_EQ(probe.value, 1.0f);  // applied at once
    world.Step(0.5f);
    EXPECT_NEAR(probe.value, 2.0f, 1e-5);
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(probe.value, 3.0f);

    Probe relative;
    relative.value = 10;
    // The end counts from the starting value: 10 + 5 = 15.
    relative.To(5.0f, 1.0f).SetRelative();
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(relative.value, 15.0f);

    int n = 0;
    std::vector<int> seen;
    Tweens::To<int>([&] { return n; },
                    [&](int v) {
                        n = v;
                        seen.push_back(v);
                    },
                    3, 1.0f)
        .SetEase(Ease::Linear);
    // One write per step and none for the start value, so the list has four entries.
    for (int i = 0; i < 4; ++i) world.Step(0.25f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 3}));  // 0.75 → 1, 1.5 → 2 (half to even), 2.25 → 2
}

TEST_F(TweenTest, CurveEaseReadsTheCurveOverItsOwnTimeRange) {
    // The tween's 0 to 1 is stretched over the curve's times 0 to 2, so 0.25 s reads the curve at
    // 0.5. That is a quarter of its span, where the smoothstep gives 0.15625, times 10.
    probe.To(10.0f, 1.0f).SetEase(AnimationCurve::EaseInOut(0, 0, 2, 1));
    world.Step(0.25f);
    EXPECT_NEAR(probe.value, 10 * (3 * 0.0625 - 2 * 0.015625), 1e-4);
    probe.To(1.0f, 1.0f).SetEase(AnimationCurve());
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "no keys"));
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensIncludingTheirOwn) {
    // Declared before it is assigned so that the callback can capture it by reference and find the
    // finished handle when it runs.
    TweenHandle self;
    self = probe.To(1.0f, 1.0f).OnUpdate([&] { self.Kill(); });
    Probe later;
    TweenHandle chained;
    Probe first;
    first.To(1.0f, 0.5f).OnComplete([&] { chained = later.To(1.0f, 1.0f); });
    Probe victim;
    TweenHandle victimTween = victim.To(1.0f, 1.0f);
    Probe killer;
    killer.To(1.0f, 1.0f).OnStart([&] { victimTween.Kill(); });

    world.Step(0.5f);
    EXPECT_EQ(probe.kills, 1);
    EXPECT_EQ(probe.completes, 0);
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(chained.IsActive());
    EXPECT_FLOAT_EQ(later.value, 0.0f);  // made during the pass: it plays from the next frame
    EXPECT_EQ(victim.kills, 1);
    world.Step(0.25f);
    EXPECT_NEAR(later.value, 0.25f, 1e-5);

    // KillAll called from inside the update pass ends the calling tween along with the others, and
    // the pass must cope with that.
    TweenHandle survivor = probe.To(1.0f, 1.0f).OnUpdate([] { Tweens::KillAll(); });
    world.Step(0.25f);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_FALSE(survivor.IsActive());
}

TEST_F(TweenTest, VirtualFloatAndDelayedCall) {
    std::vector<float> values;
    VirtualTween::Float(2, 4, 1, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    int calls = 0;
    world.Engine().SetTimeScale(0);
    VirtualTween::DelayedCall(0.5f, [&] { ++calls; });  // real time by default
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_EQ(calls, 1);
    // The float tween runs on scaled time, so at scale 0 its setter is not called at all, while
    // the delayed call counts its 0.5 s in real time.
    EXPECT_TRUE(values.empty());
    world.Engine().SetTimeScale(1);
    world.Step(0.5f);
    world.Step(0.5f);
    EXPECT_EQ(values, (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(calls, 1);
}

// A dead tween's place (its slot and its memory) goes to the next tween made; the old handle must not
// reach the newcomer, whether the old one was killed, finished, or ended inside its sequence.
TEST_F(TweenTest, AHandleOfAnEndedTweenStaysDeadWhenItsPlaceIsReused) {
    // Each ending says what memory it freed besides the tween's own.
    struct Ending {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer and get the
        // world and the handle as arguments. The result is the address of a second tween that
        // ended, or null.
        const Tween* (*end)(TestWorld&, const TweenHandle&);
    };
    const Ending endings[] = {
        {"killed",
         [](TestWorld&, const TweenHandle& t) -> const Tween* {
             t.Kill();
             return nullptr;
         }},
        {"finished",
         [](TestWorld& w, const TweenHandle&) -> const Tween* {
             w.Step(2.0f);
             return nullptr;
         }},
        {"ended with its sequence",
         [](TestWorld& w, const TweenHandle& t) -> const Tween* {
             SequenceHandle sequence = Tweens::Sequence().Append(t);
             // A sequence is a Tween too, so its memory is freed as well and the next tween may
             // land in either place. The address is taken while the sequence is still alive.
             const Tween* memory = sequence.Get();
             w.Step(2.0f);
             return memory;
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        Probe old;
        TweenHandle oldTween = old.To(1.0f, 1.0f);
        const Tween* oldMemory = oldTween.Get();
        const Tween* alsoFreed = ending.end(world, oldTween);
        // Needed above all for the killed case, where no update has run since the kill and the
        // place would not be free yet.
        world.Step(0.1f);  // the dead are freed after an update
        ASSERT_EQ(Tweens::TotalActiveTweens(), 0);
        Probe fresh;
        TweenHandle freshTween = fresh.To(1.0f, 1.0f);
        // Without this proof that the place really was reused, the checks below could pass without
        // testing anything. The old address is only compared, never read through.
        EXPECT_TRUE(freshTween.Get() == oldMemory || (alsoFreed && freshTween.Get() == alsoFreed))
            << "memory that ended, which the old handle must not reach";
        EXPECT_FALSE(oldTween.IsActive());
        oldTween.Kill();
        oldTween.Complete();
        // If this reached the new tween it would loop for ever, and the single completion expected
        // below would never come.
        oldTween.SetLoops(-1);
        EXPECT_TRUE(freshTween.IsActive());
        EXPECT_EQ(fresh.kills, 0);
        world.Step(0.5f);
        world.Step(0.5f);
        EXPECT_FLOAT_EQ(fresh.value, 1.0f);
        EXPECT_EQ(fresh.completes, 1);
        EXPECT_FALSE(freshTween.IsActive());
    }
}

TEST(TweenWorldTest, ANewWorldStartsWithoutTweensAndOldHandlesAreInert) {
    // Declared outside the block so that it outlives the world whose manager made its tween.
    TweenHandle old;
    float v = 0;
    {
        TestWorld first;
        old = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 5.0f).SetLoops(-1);
        Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 5.0f);
        first.Step(0.1f);
        EXPECT_EQ(Tweens::TotalPlayingTweens(), 2);
    }
    EXPECT_FALSE(old.IsActive());
    TestWorld second;
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    TweenHandle fresh = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 5.0f);
    EXPECT_FALSE(old.IsActive());  // same slot number, different manager
    EXPECT_TRUE(fresh.IsActive());
    Tweens::SetTweensCapacity(200, 125);
    // Changing the capacity while a tween runs leaves that tween in place and playing.
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 1);
}

}  // namespace
