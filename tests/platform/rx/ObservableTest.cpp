// Operators, one-shot sources and the frame-loop driven streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/FrameStreams.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "support/TestWorld.h"

using namespace platform::rx;
using platform::engine::Component;
using platform::engine::Time;
using testing_support::TestWorld;

namespace {

// One row of the operator table: chain puts the operators under test on top of whatever source it
// is given, so a single test body can drive every row with its input and compare what comes out.
struct ChainCase {
    const char* name;
    std::vector<int> input;
    std::function<Observable<int>(const Observable<int>&)> chain;
    std::vector<int> expected;
    bool completes;  // before the input runs out; the upstream must then be left as well
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChainCase; otherwise a failing case is not shown by its name.
void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

class OperatorChainTest : public ::testing::TestWithParam<ChainCase> {};

// A Subject drives the chain because it holds no current value: nothing arrives during Subscribe,
// and got holds only what the loop pushes through the operators.
TEST_P(OperatorChainTest, DeliversExpectedValuesAndCompletion) {
    const ChainCase& c = GetParam();
    Subject<int> source;
    std::vector<int> got;
    int completions = 0;
    bool valueAfterCompletion = false;
    // The handle has to stay alive until the last check. Destroying it would end the subscription,
    // and HasObservers would then be false for the rows that never complete.
    Disposable sub = c.chain(source.AsObservable())
                         .Subscribe(
                             [&](int v) {
                                 if (completions > 0) valueAfterCompletion = true;
                                 got.push_back(v);
                             },
                             [&] { ++completions; });
    // The whole input is pushed even when the chain completes early. With TakeThree, 4, 5 and 6
    // still go into the source, so a chain that failed to stop would show up in got or in
    // valueAfterCompletion.
    for (int v : c.input) source.OnNext(v);

    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(completions, c.completes ? 1 : 0);
    EXPECT_FALSE(valueAfterCompletion);
    // A completed chain must have left the source by itself, as sub is still undisposed here. A
    // chain that has not completed must still be attached.
    EXPECT_EQ(source.HasObservers(), !c.completes);
}

// Six values leave input over after Take(3) and First, and are fewer than Skip(10) asks for, so
// both sides of the counting operators are covered.
const std::vector<int> kOneToSix{1, 2, 3, 4, 5, 6};

// Row names become part of the test names, so they must be unique and free of spaces and
// punctuation. In OddSkipOneFirst the filter passes 1, 3 and 5, Skip drops 1, and First delivers 3
// and completes; that completion has to detach the whole chain from the source. TakeZero completes
// with no value at all. DistinctUntilChanged compares with the previous value only, so the 1 that
// follows the 2s is delivered again.
INSTANTIATE_TEST_SUITE_P(
    Chains, OperatorChainTest,
    ::testing::Values(
        ChainCase{"WhereEven",
                  kOneToSix,
                  [](const Observable<int>& o) { return o.Where([](int v) { return v % 2 == 0; }); },
                  {2, 4, 6},
                  false},
        ChainCase{"SkipTwo", kOneToSix, [](const Observable<int>& o) { return o.Skip(2); }, {3, 4, 5, 6}, false},
        ChainCase{"First", kOneToSix, [](const Observable<int>& o) { return o.First(); }, {1}, true},
        ChainCase{"FirstMatching",
                  kOneToSix,
                  [](const Observable<int>& o) { return o.First([](int v) { return v > 3; }); },
                  {4},
                  true},
        ChainCase{"TakeThree", kOneToSix, [](const Observable<int>& o) { return o.Take(3); }, {1, 2, 3}, true},
        ChainCase{"TakeZero", kOneToSix, [](const Observable<int>& o) { return o.Take(0); }, {}, true},
        ChainCase{"SkipMoreThanAll", kOneToSix, [](const Observable<int>& o) { return o.Skip(10); }, {}, false},
        ChainCase{"OddSkipOneFirst",
                  kOneToSix,
                  [](const Observable<int>& o) { return o.Where([](int v) { return v % 2 == 1; }).Skip(1).First(); },
                  {3},
                  true},
        ChainCase{"SelectThenWhere",
                  kOneToSix,
                  [](const Observable<int>& o) {
                      // The filter sees the multiplied values: 10 and 20 fail v > 25, while 30 to
                      // 60 pass. Applied to the raw input, it would let nothing through.
                      return o.Select([](int v) { return v * 10; }).Where([](int v) { return v > 25; });
                  },
                  {30, 40, 50, 60},
                  false},
        ChainCase{"DistinctUntilChanged",
                  {1, 1, 2, 2, 1, 3, 3},
                  [](const Observable<int>& o) { return o.DistinctUntilChanged(); },
                  {1, 2, 1, 3},
                  false},
        ChainCase{
            "SkipThenTakeTwo", kOneToSix, [](const Observable<int>& o) { return o.Skip(1).Take(2); }, {2, 3}, true}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// The held 3 runs through the mapping during Subscribe, so "3 coins" is logged before SetValue(4)
// adds the second text.
TEST(ObservableTest, SelectChangesTheTypeAndPassesTheCurrentValueOfAProperty) {
    ReactiveProperty<int> coins(3);
    std::vector<std::string> texts;
    Disposable sub =
        coins.Select([](int v) { return std::to_string(v) + " coins"; }).Subscribe([&](const std::string& s) {
            texts.push_back(s);
        });
    coins.SetValue(4);
    EXPECT_EQ(texts, (std::vector<std::string>{"3 coins", "4 coins"}));
}

// The value that Skip(1) swallows is the current false delivered during Subscribe, which leaves
// just the later change to true.
TEST(ObservableTest, SkipOneOnAPropertyHearsOnlyLaterChanges) {
    ReactiveProperty<bool> isShowed(false);
    std::vector<bool> seen;
    Disposable sub = isShowed.Skip(1).Subscribe([&](bool v) { seen.push_back(v); });
    isShowed.SetValue(true);
    EXPECT_EQ(seen, std::vector<bool>{true});
}

// Value and completion both arrive while Subscribe is still running, before sub has been assigned.
// The operator therefore has to let go of the property without help from the caller's handle.
TEST(ObservableTest, FirstOfAPropertyTakesTheCurrentValueDuringSubscribeAndLetsGo) {
    ReactiveProperty<int> p(9);
    std::vector<int> seen;
    bool completed = false;
    Disposable sub = p.First().Subscribe([&](int v) { seen.push_back(v); }, [&] { completed = true; });
    EXPECT_EQ(seen, std::vector<int>{9});
    EXPECT_TRUE(completed);
    EXPECT_FALSE(p.HasObservers());
}

TEST(ObservableTest, DisposingAChainMidStreamStopsItAndLeavesTheSource) {
    Subject<int> source;
    std::vector<int> seen;
    // Declared ahead of the subscription so that the callback can capture it by reference and
    // dispose it in the middle of a delivery.
    Disposable sub;
    sub = source.Where([](int v) { return v > 0; }).Skip(1).Subscribe([&](int v) {
        seen.push_back(v);
        if (v == 3) sub.Dispose();
    });
    // 1 passes the filter but is skipped, 2 is delivered, -1 is filtered out, 3 is delivered and
    // disposes the chain, and 4 finds no observer.
    for (int v : {1, 2, -1, 3, 4}) source.OnNext(v);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    EXPECT_FALSE(source.HasObservers());
}

TEST(ObservableTest, ReturnDeliversOnceDuringSubscribeThenCompletes) {
    std::vector<std::string> log;
    Observable<bool> answer = Return(true);
    // Subscribing twice to the same observable shows that each subscription gets its own value and
    // completion, rather than sharing one that is used up.
    for (int i = 0; i < 2; ++i) {
        answer.Subscribe([&](bool v) { log.push_back(v ? "true" : "false"); }, [&] { log.push_back("done"); })
            .Release();
    }
    Empty<int>().Subscribe([&](int) { log.push_back("value"); }, [&] { log.push_back("empty done"); }).Release();
    // Never calls neither callback, so the log has to end with the "empty done" of the line
    // before.
    Never<int>().Subscribe([&](int) { log.push_back("never"); }, [&] { log.push_back("never done"); }).Release();
    EXPECT_EQ(log, (std::vector<std::string>{"true", "done", "true", "done", "empty done"}));
}

TEST(ObservableTest, SubscribeAcceptsACallbackWithoutArguments) {
    Subject<Unit> ping;
    int calls = 0;
    Disposable sub = ping.Subscribe([&] { ++calls; });
    // The braces build a Unit, which the argument-free callback never sees; the call itself is the
    // whole message.
    ping.OnNext({});
    EXPECT_EQ(calls, 1);
}

// ---- frame streams ----

class FrameStreamTest : public ::testing::Test {
public:
    // The frame streams need a live engine when they are subscribed to, so the fixture owns one
    // for the length of each test.
    TestWorld world;
    // Holds the engine's frame number at each call, not the value the stream delivered.
    std::vector<int64_t> firedFrames;
    int completions = 0;

    // Builds a new observer on each call, so one test can mark several streams into the same list.
    // It captures the fixture, so the subscription must not outlive the test.
    Observer<int64_t> Mark() {
        return {[this](int64_t) { firedFrames.push_back(Time::FrameCount()); }, [this] { ++completions; }};
    }
};

TEST_F(FrameStreamTest, TimerFiresOnceOnTheFrameTheDelayIsReached) {
    world.Step();  // frame 1: the timer starts at t = 1/60
    Disposable timer = Timer(0.5).Subscribe(Mark());
    // A default step is 1/60 s, so 0.5 s takes 30 frames. These 29 end at frame 30, one short of
    // the deadline.
    world.RunFrames(29);
    EXPECT_TRUE(firedFrames.empty());
    world.Step();  // frame 31: exactly 0.5 s after the start
    // Another second passes to show that the timer does not repeat.
    world.RunFrames(60);
    EXPECT_EQ(firedFrames, std::vector<int64_t>{31});
    EXPECT_EQ(completions, 1);
}

TEST_F(FrameStreamTest, ScaledTimerWaitsForGameTimeAndUnscaledDoesNot) {
    world.Engine().SetTimeScale(0);
    // Filled by b, the unscaled timer; a goes through Mark into firedFrames.
    std::vector<int64_t> scaled;
    Disposable a = Timer(0.25).Subscribe(Mark());
    Disposable b = Timer(0.25, TimeMode::Unscaled).Subscribe([&](int64_t) { scaled.push_back(Time::FrameCount()); });
    // With the time scale at 0 game time stands still and a never comes due. Unscaled time still
    // grows by 0.125 s a frame, so b reaches 0.25 s in frame 2.
    world.RunFrames(4, 0.125f);
    EXPECT_TRUE(firedFrames.empty());
    EXPECT_EQ(scaled, std::vector<int64_t>{2});
}

// A component subscribes from its Update in frame 3; nothing may fire before frame 4.
struct SubscribesInUpdate : Component {
    std::function<Disposable()> subscribe;
    Disposable handle;
    void Update() override {
        // The handle is kept in the component, because a temporary would end the subscription as
        // soon as this statement finished.
        if (Time::FrameCount() == 3) handle = subscribe();
    }
};

// stream is a factory, so the observable is both built and subscribed to inside the Update of
// frame 3.
struct SameFrameCase {
    const char* name;
    std::function<Observable<int64_t>()> stream;
    std::vector<int64_t> expectedFrames;
};

void PrintTo(const SameFrameCase& c, std::ostream* os) {
    *os << c.name;
}

// TestWithParam already derives from Test, so a fixture that has its own base takes its parameter
// through WithParamInterface instead.
class NothingFiresInTheSubscribingFrame : public FrameStreamTest,
                                          public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(NothingFiresInTheSubscribingFrame, FirstValueComesLater) {
    auto& host = world.Create("host").AddComponent<SubscribesInUpdate>();
    host.subscribe = [this] { return GetParam().stream().Subscribe(Mark()); };
    world.RunFrames(6);
    EXPECT_EQ(firedFrames, GetParam().expectedFrames);
}

// Even a delay of zero waits for frame 4. TimerFrame(2) counts from the subscribing frame, 3 + 2 =
// 5, and the repeating streams fire once in each of the frames left, 4 to 6. NextFrame carries a
// Unit, so Select turns it into the int64_t that the table's type asks for.
INSTANTIATE_TEST_SUITE_P(
    Streams, NothingFiresInTheSubscribingFrame,
    ::testing::Values(SameFrameCase{"TimerZero", [] { return Timer(0); }, {4}},
                      SameFrameCase{
                          "NextFrame", [] { return NextFrame().Select([](Unit) { return int64_t{0}; }); }, {4}},
                      SameFrameCase{"TimerFrameTwo", [] { return TimerFrame(2); }, {5}},
                      SameFrameCase{"EveryUpdate", [] { return EveryUpdate(); }, {4, 5, 6}},
                      SameFrameCase{"IntervalZero", [] { return Interval(0); }, {4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameStreamTest, IntervalCountsEveryPeriodOverAKnownTime) {
    std::vector<int64_t> values;
    Disposable sub = Interval(0.1).Subscribe([&](int64_t v) { values.push_back(v); });
    world.Advance(1.0);  // 60 frames
    // The tenth period ends exactly with the 60th frame, so rounding in the summed frame times
    // must not push the value 9 into the next frame.
    EXPECT_EQ(values, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    sub.Dispose();
    world.Advance(1.0);
    EXPECT_EQ(values.size(), 10u);
}

TEST_F(FrameStreamTest, IntervalDeliversOneValueForALongFrameAndKeepsItsPhase) {
    Disposable sub = Interval(0.1).Subscribe(Mark());
    // The marks at 0.1, 0.2 and 0.3 s all fall into this frame but give a single value. The next
    // mark stays at 0.4 s; counting anew from 0.35 s would move it to 0.45 s, and frame 3 would
    // stay silent.
    world.Step(0.35f);  // frame 1 spans 3.5 periods
    world.Step(0.04f);  // t = 0.39: the 0.4 mark not reached yet
    world.Step(0.02f);  // t = 0.41
    EXPECT_EQ(firedFrames, (std::vector<int64_t>{1, 3}));
}

TEST_F(FrameStreamTest, EveryUpdateCountsFramesUntilDisposedFromItsOwnCallback) {
    std::vector<int64_t> values;
    Disposable sub;
    // The count starts at 0 in the first frame after subscribing, so value 4 comes in the fifth
    // frame and the other five frames add nothing.
    sub = EveryUpdate().Subscribe([&](int64_t v) {
        values.push_back(v);
        if (v == 4) sub.Dispose();
    });
    world.RunFrames(10);
    EXPECT_EQ(values, (std::vector<int64_t>{0, 1, 2, 3, 4}));
}

TEST_F(FrameStreamTest, NextFrameFiresOnTheNextFrameOnly) {
    int calls = 0;
    bool completed = false;
    Disposable sub = NextFrame().Subscribe([&] { ++calls; }, [&] { completed = true; });
    world.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(completed);
    world.RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameStreamTest, DisposedTimerNeverFiresAndReassigningRestartsTheWait) {
    Disposable cancelled = Timer(0.25).Subscribe(Mark());
    world.Step(0.125f);
    cancelled.Dispose();
    world.RunFrames(4, 0.125f);
    EXPECT_TRUE(firedFrames.empty());
    // Disposing is not completing: the completion callback stays silent too.
    EXPECT_EQ(completions, 0);

    // A cooldown started again while it runs waits the full period from the restart.
    Disposable cooldown = Timer(0.5).Subscribe(Mark());  // frame 5
    world.RunFrames(2, 0.125f);                          // frames 6, 7
    // Assigning disposes the running timer, which was due in frame 9. The new one starts in frame
    // 7 and needs four frames of 0.125 s, hence the single entry 11.
    cooldown = Timer(0.5).Subscribe(Mark());
    world.RunFrames(8, 0.125f);
    EXPECT_EQ(firedFrames, std::vector<int64_t>{11});
}

TEST_F(FrameStreamTest, ReleasedTimerStillFiresAndOperatorsWork) {
    std::vector<int64_t> values;
    // No handle is kept, so Release is what lets the chain go on. Skip drops 0, Take passes 1 and
    // 2 and then completes, well before the ten frames are over.
    Interval(0.25).Skip(1).Take(2).Subscribe([&](int64_t v) { values.push_back(v); }, [&] { ++completions; }).Release();
    world.RunFrames(10, 0.25f);
    EXPECT_EQ(values, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(completions, 1);
}

// A plain TEST, because the fixture would keep its own engine alive and the engine has to go away
// here while both subscriptions are active.
TEST(FrameStreamLifetimeTest, SubscriptionsOutlivingTheEngineAreHarmless) {
    auto world = std::make_unique<TestWorld>();
    int calls = 0;
    Disposable timer = Timer(10).Subscribe([&](int64_t) { ++calls; });
    CompositeDisposable group;
    EveryUpdate().Subscribe([&](int64_t) { ++calls; }).AddTo(group);
    world->Step();
    EXPECT_EQ(calls, 1);
    world.reset();

    // The handles now refer to streams whose engine is gone, so disposing them must not reach into
    // it.
    timer.Dispose();
    group.Dispose();

    // A new engine starts clean.
    TestWorld next;
    next.RunFrames(3);
    // Still the one call from the first engine: its streams do not carry over into the new one.
    EXPECT_EQ(calls, 1);
}

TEST(FrameStreamLifetimeTest, SubscribingWithoutAnEngineIsAProgrammingFault) {
    // No TestWorld exists in this test, so there is no frame loop to attach to and the call throws
    // instead of returning a handle that never fires.
    EXPECT_THROW((void)Timer(1).Subscribe([](int64_t) {}), std::logic_error);
}

}  // namespace
