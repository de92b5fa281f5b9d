// Value holders, subjects and subscription handles.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rx/Disposable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

using namespace platform::rx;

namespace {

// Records what a subscription received.
template <class T>
struct Recorder {
    std::vector<T> values;
    int completions = 0;

    // The observer captures this, so the recorder must not move and must outlive the subscription.
    // Declaring it before the Disposable ensures that, as locals are destroyed in reverse order.
    Observer<T> Observe() {
        return {[this](const T& v) { values.push_back(v); }, [this] { ++completions; }};
    }
};

TEST(ReactivePropertyTest, DeliversCurrentValueDuringSubscribeThenOnlyChanges) {
    ReactiveProperty<int> money(5);
    Recorder<int> rec;
    Disposable sub = money.Subscribe(rec.Observe());
    EXPECT_EQ(rec.values, std::vector<int>{5});

    money.SetValue(5);
    money.SetValue(7);
    money.SetValue(7);
    // Skips the comparison with the held value, which is why the second 7 appears in the list
    // although the SetValue(7) just before it was dropped.
    money.SetValueAndForceNotify(7);
    money.SetValue(8);
    EXPECT_EQ(rec.values, (std::vector<int>{5, 7, 7, 8}));
    EXPECT_EQ(money.Value(), 8);
    EXPECT_TRUE(money.HasObservers());
}

// Having no value is a state of its own, distinct from holding int's default. The first
// SetValue(0) therefore notifies, and only the second one counts as a repeat.
TEST(ReactivePropertyTest, WithoutInitialValueNothingIsDeliveredUntilTheFirstSetWhichAlwaysNotifies) {
    ReactiveProperty<int> level;
    EXPECT_FALSE(level.HasValue());
    Recorder<int> rec;
    Disposable sub = level.Subscribe(rec.Observe());
    EXPECT_TRUE(rec.values.empty());

    level.SetValue(0);  // equal to the default, but the first value
    level.SetValue(0);
    EXPECT_TRUE(level.HasValue());
    EXPECT_EQ(rec.values, std::vector<int>{0});
}

TEST(ReactivePropertyTest, TypeWithoutEqualityNotifiesOnEveryWrite) {
    // Without operator== the property cannot tell that a write changes nothing, so it has to
    // notify each time. One call comes from Subscribe and one from writing an equal Opaque, which
    // makes 2.
    struct Opaque {
        int n;
    };
    ReactiveProperty<Opaque> holder(Opaque{1});
    int calls = 0;
    Disposable sub = holder.Subscribe([&](const Opaque&) { ++calls; });
    holder.SetValue(Opaque{1});
    EXPECT_EQ(calls, 2);
}

TEST(ReactivePropertyTest, DisposeOrDestroyingTheHandleStopsDeliveryAndReleaseKeepsIt) {
    ReactiveProperty<int> p(0);
    Recorder<int> disposed, dropped, released;
    Disposable a = p.Subscribe(disposed.Observe());
    { Disposable b = p.Subscribe(dropped.Observe()); }
    // Release gives up the handle without ending the subscription, whereas destroying the handle,
    // as in the block above, ends it.
    p.Subscribe(released.Observe()).Release();
    a.Dispose();
    a.Dispose();  // twice is harmless
    EXPECT_TRUE(a.IsDisposed());

    // All three recorders got 0 when they subscribed; this write tells them apart, since only the
    // released one is still listening.
    p.SetValue(1);
    EXPECT_EQ(disposed.values, std::vector<int>{0});
    EXPECT_EQ(dropped.values, std::vector<int>{0});
    EXPECT_EQ(released.values, (std::vector<int>{0, 1}));
}

TEST(ReactivePropertyTest, HandlesAndObservablesOutlivingThePropertyAreHarmless) {
    auto p = std::make_unique<ReactiveProperty<int>>(3);
    // The view does not keep the property alive; it has to cope with its source being gone.
    Observable<int> view = p->AsObservable();
    Disposable sub = view.Subscribe([](int) {});
    EXPECT_TRUE(p->HasObservers());
    p.reset();

    sub.Dispose();
    int calls = 0;
    // Subscribing after the property's end gives an observer that hears nothing, not even the last
    // held 3.
    Disposable late = view.Subscribe([&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// Observer 1 disposes itself and observer 3 on the first value; observer 2 is untouched.
TEST(ReactivePropertyTest, ObserversMayDisposeThemselvesAndOthersDuringDelivery) {
    // Starts without a value on purpose. With one, the first observer would run during its own
    // Subscribe, before first and third had been assigned, and would dispose empty handles.
    ReactiveProperty<int> p;
    std::vector<std::string> log;
    Disposable first, third;
    first = p.Subscribe([&](int v) {
        log.push_back("1:" + std::to_string(v));
        first.Dispose();
        third.Dispose();
    });
    Disposable second = p.Subscribe([&](int v) { log.push_back("2:" + std::to_string(v)); });
    third = p.Subscribe([&](int v) { log.push_back("3:" + std::to_string(v)); });

    // Observer 1 removes observer 3 before the delivery gets to it, so "3:1" is never logged.
    // Observer 2 must still get its turn although the entries on both sides of it have gone.
    p.SetValue(1);
    p.SetValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"1:1", "2:1", "2:2"}));
    EXPECT_TRUE(p.HasObservers());
    second.Dispose();
    EXPECT_FALSE(p.HasObservers());
}

TEST(ReactivePropertyTest, DestroyingThePropertyFromItsOwnObserverEndsTheDelivery) {
    auto p = std::make_unique<ReactiveProperty<std::string>>("a");
    std::vector<std::string> seen;
    Disposable killer = p->Subscribe([&](const std::string& v) {
        seen.push_back("killer " + v);
        // The property is destroyed while its own SetValue is still on the stack, so the delivery
        // must notice this and touch nothing of it afterwards. The initial "a" does not match, so
        // this happens on the write only.
        if (v == "b") p.reset();
    });
    // Subscribed after the killer and so next in line; "other b" would appear if the delivery went
    // on past the destruction.
    Disposable other = p->Subscribe([&](const std::string& v) { seen.push_back("other " + v); });

    p->SetValue("b");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"killer a", "other a", "killer b"}));
    killer.Dispose();
    other.Dispose();
}

// A write from inside a delivery has already reached everybody, so the older value is not sent after it.
TEST(ReactivePropertyTest, WriteFromInsideDeliveryLeavesEveryObserverOnTheLatestValue) {
    ReactiveProperty<int> p(0);
    // Subscribed before rec so that it sees 15 first. Its nested SetValue(10) delivers 10 to both
    // observers, and when the outer delivery resumes, the outdated 15 is dropped for rec.
    Disposable clamp = p.Subscribe([&](int v) {
        if (v > 10) p.SetValue(10);
    });
    Recorder<int> rec;
    Disposable sub = p.Subscribe(rec.Observe());

    p.SetValue(15);
    EXPECT_EQ(p.Value(), 10);
    EXPECT_EQ(rec.values, (std::vector<int>{0, 10}));
}

TEST(ReactivePropertyTest, ObserverAddedDuringDeliveryGetsTheCurrentValueOnce) {
    ReactiveProperty<int> p(0);
    Recorder<int> late;
    Disposable lateSub;
    Disposable sub = p.Subscribe([&](int v) {
        // The new observer gets 1 from its own Subscribe, so the delivery in progress must not
        // hand it 1 again. The test on v keeps the second write from subscribing anew.
        if (v == 1) lateSub = p.Subscribe(late.Observe());
    });
    p.SetValue(1);
    p.SetValue(2);
    EXPECT_EQ(late.values, (std::vector<int>{1, 2}));
}

TEST(ReadOnlyReactivePropertyTest, FollowsADerivedStreamWithDistinctValues) {
    enum class State { None, Loading, Loaded };
    ReactiveProperty<State> state(State::None);
    ReadOnlyReactiveProperty<bool> isLoaded(state.Select([](State s) { return s == State::Loaded; }));
    const IReadOnlyReactiveProperty<bool>& exposed = isLoaded;
    EXPECT_TRUE(exposed.HasValue());
    EXPECT_FALSE(exposed.Value());

    Recorder<bool> rec;
    Disposable sub = exposed.Subscribe(rec.Observe());
    // Loading maps to false, which the follower already holds, so its observers hear nothing.
    // Three writes to the source thus give just two notifications after the initial false.
    state.SetValue(State::Loading);
    state.SetValue(State::Loaded);
    state.SetValue(State::None);
    EXPECT_EQ(rec.values, (std::vector<bool>{false, true, false}));
}

TEST(ReadOnlyReactivePropertyTest, KeepsTheInitialValueUntilTheSourceSpeaksAndPassesOnCompletion) {
    Subject<int> source;
    // A Subject has no current value to offer, so the follower needs a starting value of its own
    // until the first OnNext.
    ReadOnlyReactiveProperty<int> latest(source, -1);
    Recorder<int> rec;
    Disposable sub = latest.Subscribe(rec.Observe());
    source.OnNext(4);
    source.OnCompleted();
    EXPECT_EQ(rec.values, (std::vector<int>{-1, 4}));
    EXPECT_EQ(rec.completions, 1);
    EXPECT_FALSE(source.HasObservers());

    Recorder<int> late;
    // A follower whose source has completed keeps its last value: a late observer gets 4 and then
    // the completion.
    Disposable lateSub = latest.Subscribe(late.Observe());
    EXPECT_EQ(late.values, std::vector<int>{4});
    EXPECT_EQ(late.completions, 1);
}

TEST(ReadOnlyReactivePropertyTest, DestroyedFirstItLeavesTheSource) {
    ReactiveProperty<int> source(1);
    {
        ReadOnlyReactiveProperty<int> follower(source);
        EXPECT_EQ(follower.Value(), 1);
        EXPECT_TRUE(source.HasObservers());
    }
    EXPECT_FALSE(source.HasObservers());
    // The follower no longer exists, so this write would reach a dead object if its destructor had
    // left the subscription behind.
    source.SetValue(2);
}

TEST(SubjectTest, DeliversInOrderAndCompletionEndsEveryoneIncludingLateObservers) {
    Subject<int> subject;
    Recorder<int> a, b;
    Disposable subA = subject.Subscribe(a.Observe());
    Disposable subB = subject.AsObservable().Subscribe(b.Observe());
    subject.OnNext(1);
    subject.OnCompleted();
    // After completion, further values and a second OnCompleted are ignored, which is why the
    // lists stay at one value and the counters at 1.
    subject.OnNext(2);
    subject.OnCompleted();

    EXPECT_EQ(a.values, std::vector<int>{1});
    EXPECT_EQ(b.values, std::vector<int>{1});
    EXPECT_EQ(a.completions, 1);
    EXPECT_EQ(b.completions, 1);
    EXPECT_TRUE(subject.IsCompleted());
    EXPECT_FALSE(subject.HasObservers());

    Recorder<int> late;
    // A late observer is told of the completion at once but gets no value, because a Subject does
    // not store what passed through it.
    Disposable lateSub = subject.Subscribe(late.Observe());
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.completions, 1);
}

TEST(SubjectTest, EveryValueReachesEveryObserverEvenWhenPushedFromInsideDelivery) {
    Subject<int> subject;
    Disposable echo = subject.Subscribe([&](int v) {
        // The nested push runs to its end before the outer delivery goes on, so rec receives 2 and
        // then 1. A property would drop the older value here; a subject treats values as events
        // and loses none.
        if (v == 1) subject.OnNext(2);
    });
    Recorder<int> rec;
    Disposable sub = subject.Subscribe(rec.Observe());
    subject.OnNext(1);
    EXPECT_EQ(rec.values, (std::vector<int>{2, 1}));
}

TEST(AsyncSubjectTest, DeliversTheLastValueOnCompletionAndAtOnceToLateObservers) {
    AsyncSubject<std::string> result;
    Recorder<std::string> early;
    Disposable sub = result.Subscribe(early.Observe());
    result.OnNext("first");
    result.OnNext("last");
    // Values are only held back until completion, each replacing the one before, so "first" is
    // never seen.
    EXPECT_TRUE(early.values.empty());

    result.OnCompleted();
    result.OnNext("ignored");
    EXPECT_EQ(early.values, std::vector<std::string>{"last"});
    EXPECT_EQ(early.completions, 1);
    EXPECT_EQ(result.Value(), "last");

    Recorder<std::string> late;
    Disposable lateSub = result.Subscribe(late.Observe());
    EXPECT_EQ(late.values, std::vector<std::string>{"last"});
    EXPECT_EQ(late.completions, 1);
}

TEST(AsyncSubjectTest, CompletionWithoutValueOnlyCompletesAndSelfDisposeOnTheValueSkipsCompletion) {
    AsyncSubject<int> empty;
    Recorder<int> rec;
    Disposable sub = empty.Subscribe(rec.Observe());
    empty.OnCompleted();
    EXPECT_TRUE(rec.values.empty());
    EXPECT_EQ(rec.completions, 1);
    EXPECT_FALSE(empty.HasValue());

    AsyncSubject<int> one;
    int completions = 0;
    Disposable self;
    // SetResult delivers the value and then the completion. Disposing in the value callback falls
    // between the two, so the completion must be withheld.
    self = one.Subscribe([&](int) { self.Dispose(); }, [&] { ++completions; });
    one.SetResult(3);
    EXPECT_EQ(completions, 0);
}

TEST(CompositeDisposableTest, DisposesAllAndLaterAdditionsAtOnceWhileClearKeepsItUsable) {
    Subject<int> subject;
    int calls = 0;
    CompositeDisposable group;
    subject.Subscribe([&](int) { ++calls; }).AddTo(group);
    subject.Subscribe([&](int) { ++calls; }).AddTo(group);
    EXPECT_EQ(group.Count(), 2u);

    // Clear disposes the members but leaves the group open, so the next subscription stays alive
    // and accounts for the single call.
    group.Clear();
    EXPECT_FALSE(subject.HasObservers());
    subject.Subscribe([&](int) { ++calls; }).AddTo(group);
    subject.OnNext(0);
    EXPECT_EQ(calls, 1);

    group.Dispose();
    // A disposed group takes nothing in: the item is disposed as it is added, which leaves Count
    // at 0 and the subject without observers.
    subject.Subscribe([&](int) { ++calls; }).AddTo(group);
    EXPECT_TRUE(group.IsDisposed());
    EXPECT_EQ(group.Count(), 0u);
    EXPECT_FALSE(subject.HasObservers());
}

TEST(CompositeDisposableTest, ItemThatAddsToTheGroupWhileBeingDisposedIsHandled) {
    CompositeDisposable group;
    bool inner = false;
    // The item's dispose action adds to the very group that is being cleared. Clear must survive
    // the change to its list and leave the newcomer alone, so Count is 1 and inner is set only by
    // the Dispose below.
    group.Add(Disposable([&] { group.Add(Disposable([&] { inner = true; })); }));
    group.Clear();
    EXPECT_FALSE(inner);
    EXPECT_EQ(group.Count(), 1u);
    group.Dispose();
    EXPECT_TRUE(inner);
}

TEST(DisposableTest, AssigningANewSubscriptionEndsThePreviousOne) {
    Subject<int> subject;
    std::vector<int> seen;
    Disposable handle = subject.Subscribe([&](int v) { seen.push_back(v * 10); });
    // The right side is evaluated first, so both subscriptions exist for a moment before the
    // assignment ends the old one. Had the old one survived, seen would also contain 10.
    handle = subject.Subscribe([&](int v) { seen.push_back(v); });
    subject.OnNext(1);
    EXPECT_EQ(seen, std::vector<int>{1});
}

}  // namespace
