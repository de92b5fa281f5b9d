/*
 * Checks how sequences lay tweens, delays, intervals and callbacks on one timeline, and how that
 * timeline plays, loops, is killed or loses a target. Probe gives a tween a float to drive and
 * counts its endings, while a TestWorld moves time on only when Step is called, so expected values
 * follow from the sum of the steps. Each sequence is built before the first step that plays it,
 * because a timeline that has started refuses additions. The parameterized suites run one scenario
 * over several frame lengths or loop types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// The lambdas made in To capture this, so a probe has to stay at one address for as long as its
// tween may still be played.
struct Probe {
    float value = 0;
    int completes = 0, kills = 0;

    TweenHandle To(float end, float duration) {
        // Linear ease makes the value a plain fraction of the time played: from 0 to 1 over 1 s,
        // 0.25 s gives 0.25.
        return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
    }
};

class SequenceTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceTweensOnTheTimeline) {
    Probe a, b, c, d;
    SequenceHandle s = Tweens::Sequence()
                           .Append(a.To(1, 1))             // 0 .. 1
                           .Join(b.To(1, 0.5f))            // 0 .. 0.5, with a
                           .AppendInterval(0.5f)           // 1 .. 1.5
                           .Append(c.To(1, 1))             // 1.5 .. 2.5
                           .Insert(0.25f, d.To(1, 0.5f));  // 0.25 .. 0.75
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // At 0.5 s a is half way, b has just ended, and d, which began at 0.25, is 0.25 s into its 0.5
    // s.
    world.Step(0.5f);
    EXPECT_NEAR(a.value, 0.5f, 1e-5);
    EXPECT_NEAR(b.value, 1.0f, 1e-5);
    EXPECT_NEAR(d.value, 0.5f, 1e-5);
    world.Step(0.75f);  // 1.25: in the interval
    EXPECT_FLOAT_EQ(a.value, 1.0f);
    EXPECT_FLOAT_EQ(d.value, 1.0f);
    EXPECT_EQ(a.completes, 1);
    EXPECT_FLOAT_EQ(c.value, 0.0f);
    c.value = 0.5f;  // c has not started: it will start from here
    // The clock reaches 2.0, half way through c, so it goes from 0.5 to 0.75; a start value
    // captured when the sequence was built would give 0.5.
    world.Step(0.75f);
    EXPECT_NEAR(c.value, 0.75f, 1e-5);
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(c.value, 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(a.kills + b.kills + c.kills + d.kills, 4);  // nested tweens end with their sequence
}

// Every prepend pushes what is already placed to the right, so the one added last plays first. The
// two shifts of 0.25 and 0.5 come on top of the delay that a brought with it.
TEST_F(SequenceTest, NestedDelaysAndPrependsShiftTheTimeline) {
    Probe a, b;
    SequenceHandle s =
        Tweens::Sequence().Append(a.To(1, 1).SetDelay(0.5f)).PrependInterval(0.25f).Prepend(b.To(1, 0.5f));
    // b 0 .. 0.5, then the 0.25 interval, then a's 0.5 delay: a runs 1.25 .. 2.25.
    EXPECT_FLOAT_EQ(s.Duration(), 2.25f);
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(b.value, 1.0f);
    EXPECT_FLOAT_EQ(a.value, 0.0f);
    // The clock is at 1.5, which is 0.25 s into a.
    world.Step(0.5f);
    EXPECT_NEAR(a.value, 0.25f, 1e-5);
}

class SequenceCallbackTest : public ::testing::TestWithParam<float> {
protected:
    TestWorld world;
};

// Order comes from timeline position, not from the order of the calls: "half" is added after "mid"
// but sits at 0.5, before "mid" at 1.0. Frames of 0.1 spread the events out, frames of 0.5 land on
// them, and a frame of 10 passes them all at once.
TEST_P(SequenceCallbackTest, CallbacksFireOnceInTimelineOrderWhateverTheFrameLength) {
    std::vector<std::string> log;
    Probe a;
    Tweens::Sequence()
        .AppendCallback([&] { log.push_back("start"); })
        .Append(a.To(1, 1))
        .AppendCallback([&] { log.push_back("mid"); })
        .AppendInterval(0.5f)
        .InsertCallback(0.5f, [&] { log.push_back("half"); })
        .AppendCallback([&] { log.push_back("end"); })
        .OnComplete([&] { log.push_back("complete"); });
    // Forty steps cover at least 4 s of a 1.5 s timeline, so the later ones would show up a
    // callback that fired again after the end.
    for (int i = 0; i < 40; ++i) world.Step(GetParam());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "half", "mid", "end", "complete"}));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, SequenceCallbackTest, ::testing::Values(0.1f, 0.5f, 10.0f));

struct SequenceLoopCase {
    const char* name;
    LoopType type;
    // Values after 1.25 s and 2.5 s. A yoyo is 0.25 s into its backward pass at 1.25, hence 0.75,
    // and is going forward again at 2.5, hence 0.5.
    float at1_25, at2_5;
    // Expected calls over three loops of 1 s. Restart meets both ends in each pass, 3 and 3; a
    // yoyo is at the start at 0 and 2 s and at the end at 1 and 3 s, so 2 and 2.
    int startCalls, endCalls;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name for a failing
// case instead of its raw bytes.
void PrintTo(const SequenceLoopCase& c, std::ostream* os) {
    *os << c.name;
}

class SequenceLoopTest : public ::testing::TestWithParam<SequenceLoopCase> {
protected:
    TestWorld world;
};

TEST_P(SequenceLoopTest, ThreeLoops) {
    // Restart replays every pass from the start; yoyo turns round, so each end is passed every other loop.
    const SequenceLoopCase& c = GetParam();
    Probe p;
    int starts = 0, ends = 0, completes = 0;
    Tweens::Sequence()
        .PrependCallback([&] { ++starts; })
        .Append(p.To(1, 1))
        .AppendCallback([&] { ++ends; })
        .SetLoops(3, c.type)
        .OnComplete([&] { ++completes; });
    world.Step(1.25f);
    EXPECT_NEAR(p.value, c.at1_25, 1e-5);
    world.Step(1.25f);
    EXPECT_NEAR(p.value, c.at2_5, 1e-5);
    // The total of 3.5 s overshoots the 3 s; the value holds at 1 for the yoyo as well, because
    // its third pass runs forward.
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(p.value, 1.0f);
    EXPECT_EQ(starts, c.startCalls);
    EXPECT_EQ(ends, c.endCalls);
    EXPECT_EQ(completes, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, SequenceLoopTest,
                         ::testing::Values(SequenceLoopCase{"Restart", LoopType::Restart, 0.25f, 0.5f, 3, 3},
                                           SequenceLoopCase{"Yoyo", LoopType::Yoyo, 0.75f, 0.5f, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, InfiniteLoopsKeepGoing) {
    Probe p;
    int loops = 0;
    SequenceHandle s = Tweens::Sequence().Append(p.To(1, 0.5f)).AppendCallback([&] { ++loops; }).SetLoops(-1);
    for (int i = 0; i < 101; ++i) world.Step(0.25f);  // 25.25 s: 50 whole loops, then half of one
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(loops, 50);
    EXPECT_NEAR(p.value, 0.5f, 1e-4);
    // A nested tween completes again in each loop of its sequence, not once for the whole run.
    EXPECT_EQ(p.completes, 50);
}

// A frame of any length: a looping sequence plays at most a bounded number of its loops one by one (its
// callbacks and tweens with them), lands where the time says, a yoyo included, and goes on from there; a
// sequence of a million loops finishes in one such frame.
TEST_F(SequenceTest, AFrameOfAnyLengthPlaysABoundedNumberOfLoops) {
    struct Case {
        const char* name;
        float dt;
        LoopType type;
        float value;  // NaN: anywhere from 0 to 1
    };
    // A float near a million still holds quarters exactly, so the position can be predicted. After
    // 1000001 whole loops a yoyo is on a backward pass, 1 - 0.25 = 0.75; after 1000002 it is on a
    // forward one, 0.25.
    const Case cases[] = {
        {"a million seconds", 1000000.25f, LoopType::Restart, 0.25f},
        {"a million and one seconds, yoyo", 1000001.25f, LoopType::Yoyo, 0.75f},
        {"a million and two seconds, yoyo", 1000002.25f, LoopType::Yoyo, 0.25f},
        {"the largest float", std::numeric_limits<float>::max(), LoopType::Restart, NAN},
        {"infinity", std::numeric_limits<float>::infinity(), LoopType::Restart, NAN},
        {"infinity, yoyo", std::numeric_limits<float>::infinity(), LoopType::Yoyo, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        int loops = 0;
        SequenceHandle s = Tweens::Sequence().Append(p.To(1, 1)).AppendCallback([&] { ++loops; }).SetLoops(-1, c.type);
        world.Step(c.dt);
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_GT(loops, 0);
        // The callback counts loops that were really played, so this limit shows that the work of
        // a frame does not grow with its length.
        EXPECT_LE(loops, Tween::kMaxLoopsPerMove + 1);
        // EXPECT_NEAR can never pass against NaN, so the cases with no predictable position check
        // the range instead.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(p.value >= 0.0f && p.value <= 1.0f) << p.value;
        } else {
            EXPECT_NEAR(p.value, c.value, 1e-4);
        }
        const float before = p.value;
        world.Step(0.25f);
        EXPECT_NEAR(std::fabs(p.value - before), 0.25f, 1e-4) << "it goes on at its own pace";
        // The sequence would loop for ever and its lambdas refer to this round's locals, so it has
        // to end before they go out of scope.
        s.Kill();
    }

    Probe p;
    int loops = 0;
    SequenceHandle s = Tweens::Sequence().Append(p.To(1, 1)).AppendCallback([&] { ++loops; }).SetLoops(1000000);
    int completes = 0;
    s.OnComplete([&] { ++completes; });
    world.Step(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(p.value, 1.0f);
    EXPECT_LE(loops, Tween::kMaxLoopsPerMove + 1);
}

TEST_F(SequenceTest, KillingBySequenceTargetReachesNestedTweens) {
    struct Owner {
    } owner;
    for (const bool complete : {false, true}) {
        Probe a, b;
        int kills = 0;
        TweenHandle inner = a.To(1, 1);
        Tweens::Sequence().Append(inner).Append(b.To(2, 1)).SetTarget(&owner).OnKill([&] { ++kills; });
        world.Step(0.5f);
        inner.Kill();  // refused: it follows its sequence
        EXPECT_TRUE(inner.IsActive());
        EXPECT_FALSE(Tweens::IsTweening(&a));
        // The count covers the sequence alone; its two nested tweens end with it but are not
        // added.
        EXPECT_EQ(Tweens::Kill(&owner, complete), 1);
        EXPECT_FLOAT_EQ(a.value, complete ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(b.value, complete ? 2.0f : 0.0f);  // completing starts and ends b too
        EXPECT_EQ(a.completes + b.completes, complete ? 2 : 0);
        // One OnKill from each nested tween and one from the sequence, with or without completion.
        EXPECT_EQ(a.kills + b.kills + kills, 3);
        EXPECT_FALSE(inner.IsActive());
    }
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "kill the sequence"));
}

TEST_F(SequenceTest, TimelineIsFixedOnceItStarts) {
    Probe a, b, c;
    SequenceHandle s = Tweens::Sequence().Append(a.To(1, 1));
    TweenHandle started = c.To(1, 1);
    world.Step(0.25f);
    s.Append(b.To(1, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "before it starts"));
    // The refused tween leaves this sequence empty, hence the duration of 0 below.
    SequenceHandle other = Tweens::Sequence().Append(started);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "has started playing"));
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    world.Step(0.25f);
    EXPECT_NEAR(b.value, 0.25f, 1e-5);  // refused tweens play on their own
    EXPECT_NEAR(c.value, 0.5f, 1e-5);
}

TEST_F(SequenceTest, SpinAndBobLoopForEver) {
    // A full turn about world up over 2 s, joined by a rise of 0.5 over 1 s played there and back.
    Transform& t = world.Create("pickup").GetTransform();
    Tweens::Sequence()
        .Append(TweenRotate(t, {0, 360, 0}, 2.0f, RotateMode::WorldAxisAdd).SetEase(Ease::Linear))
        .Join(TweenMoveY(t, 0.5f, 1.0f).SetEase(Ease::InBounce).SetLoops(2, LoopType::Yoyo))
        .SetLoops(-1);
    const float bob = 0.5f * EaseValue(Ease::InBounce, 0.5f);
    for (int i = 0; i < 21; ++i) world.Step(0.5f);  // 10.5 s: five turns and a quarter
    EXPECT_NEAR(Math::Angle(t.Rotation(), Math::Identity()), 90.0f, 0.1f);
    EXPECT_NEAR(t.Position().y, bob, 1e-4);
    // A turn of 270 degrees about up points forward along -x. The bob is 0.5 s into its return
    // pass, the same height as 0.5 s into the rise.
    world.Step(1.0f);  // 11.5 s: three quarters, on the way down
    EXPECT_NEAR(t.Forward().x, -1.0f, 1e-3);
    EXPECT_NEAR(t.Position().y, bob, 1e-4);
    world.Step(0.5f);
    EXPECT_LT(Math::Angle(t.Rotation(), Math::Identity()), 0.1f);
    EXPECT_NEAR(t.Position().y, 0.0f, 1e-4);
}

TEST_F(SequenceTest, DestroyedTargetStopsTheWholeSequenceQuietly) {
    GameObject& go = world.Create("coin");
    Probe p;
    int callbacks = 0;
    SequenceHandle s = Tweens::Sequence()
                           .Append(TweenMove(go.GetTransform(), {1, 0, 0}, 1.0f))
                           .Append(p.To(1, 1))
                           .OnComplete([&] { ++callbacks; })
                           .OnKill([&] { ++callbacks; });
    world.Step(0.5f);
    Object::Destroy(go);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_FALSE(s.IsActive());
    // Neither the sequence's callbacks nor those of p fire, although p itself still exists: losing
    // one target ends everything without notice.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(p.kills, 0);
}

TEST_F(SequenceTest, NestedSequencesLoopWithTheirParent) {
    Probe a;
    int inner = 0;
    SequenceHandle innerSequence = Tweens::Sequence().Append(a.To(1, 1)).AppendCallback([&] { ++inner; });
    // One loop is the 0.5 interval plus the inner 1 s, so two loops last 3 s.
    SequenceHandle outer = Tweens::Sequence().AppendInterval(0.5f).Append(innerSequence).SetLoops(2);
    innerSequence.AppendInterval(5.0f);  // refused: the outer sequence has placed it already
    EXPECT_FLOAT_EQ(innerSequence.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
    world.Step(1.0f);
    EXPECT_NEAR(a.value, 0.5f, 1e-5);
    world.Step(0.75f);  // 1.75: second loop, still in its interval; the inner tween was rewound
    EXPECT_FLOAT_EQ(a.value, 0.0f);
    EXPECT_EQ(inner, 1);
    world.Step(1.25f);
    EXPECT_FLOAT_EQ(a.value, 1.0f);
    EXPECT_EQ(inner, 2);
    EXPECT_FALSE(outer.IsActive());
}

}  // namespace
