/*
 * Checks that a SubscribersContainer delivers what it subscribes to and ends its subscriptions by
 * key, all at once or on its own destruction. The first fixture settles the rules for keys on a
 * reactive property. The second puts four kinds of source under one key and drops them from inside
 * a running handler, and a test between its cases destroys the sources before the container.
 * Handlers append to a list or raise a counter, so an ended subscription shows as a further firing
 * that leaves no trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/di/SignalBus.h"
#include "platform/engine/Event.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "support/TestWorld.h"
#include "tolmo/util/SubscribersContainer.h"

using platform::rx::ReactiveProperty;
using Tolmo::Util::SubscribersContainer;

namespace {

// The two enums have the same enumerators, so Stage::Show and OtherStage::Show are both 2 and only
// their type can tell them apart as keys.
enum class Stage { None, Inactive, Show };
enum class OtherStage { None, Inactive, Show };

class UtilSubscribersContainerTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    ReactiveProperty<int> money{5};
    std::vector<int> seen;
};

TEST_F(UtilSubscribersContainerTest, SubscribeDeliversTheCurrentValueBeforeReturningThenChanges) {
    SubscribersContainer container;
    EXPECT_TRUE(container.IsEmpty());
    container.Subscribe(money, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{5}));
    EXPECT_FALSE(container.IsEmpty());
    money.SetValue(7);
    EXPECT_EQ(seen, (std::vector<int>{5, 7}));
}

TEST_F(UtilSubscribersContainerTest, FreeSubscribersEndsOnlyItsKey) {
    SubscribersContainer container;
    int owner = 0;
    std::vector<int> byOwner, byDefault, byStage;
    // Three groups on one property: keyed by an address, by no key and by an enum value. Each
    // handler hears the current 5 at once, so every list starts with it.
    container.Subscribe(
        money, [&](int v) { byOwner.push_back(v); }, &owner);
    container.Subscribe(money, [&](int v) { byDefault.push_back(v); });
    container.Subscribe(
        money, [&](int v) { byStage.push_back(v); }, Stage::Show);

    int stranger = 0;
    container.FreeSubscribers(&stranger);         // unknown key: nothing happens
    container.FreeSubscribers(OtherStage::Show);  // same number, other enum: another key
    // Stage::Inactive does not reach the group under Stage::Show: the value counts as well as the
    // type, and byStage still hears the 6 set next.
    container.FreeSubscribers(Stage::Inactive);
    money.SetValue(6);
    EXPECT_EQ(byOwner, (std::vector<int>{5, 6}));
    EXPECT_EQ(byDefault, (std::vector<int>{5, 6}));
    EXPECT_EQ(byStage, (std::vector<int>{5, 6}));

    container.FreeSubscribers(Stage::Show);  // another value of the same type names the same group
    container.FreeSubscribers();             // no key: the container's own list
    money.SetValue(7);
    EXPECT_EQ(byOwner, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(byDefault, (std::vector<int>{5, 6}));
    EXPECT_EQ(byStage, (std::vector<int>{5, 6}));
    // The group under &owner still holds its subscription, so the container is not empty yet.
    EXPECT_FALSE(container.IsEmpty());

    container.FreeSubscribers(&owner);
    EXPECT_TRUE(container.IsEmpty());  // keys remain, lists are empty
}

TEST_F(UtilSubscribersContainerTest, FreeAllEndsEverythingAndTheContainerStaysUsable) {
    SubscribersContainer container;
    int owner = 0;
    container.Subscribe(
        money, [&](int v) { seen.push_back(v); }, &owner);
    container.Subscribe(
        money, [&] { seen.push_back(-1); }, Stage::Inactive);
    // Both handlers ran on subscribing and left 5 and -1; these are cleared so that only later
    // deliveries count.
    seen.clear();
    container.FreeAllSubscribers();
    EXPECT_TRUE(container.IsEmpty());
    money.SetValue(8);
    EXPECT_TRUE(seen.empty());

    container.Subscribe(
        money, [&](int v) { seen.push_back(v); }, &owner);
    // The 8 was set while nobody was subscribed. The new subscription hears it as the current
    // value, under a key that had been freed before.
    EXPECT_EQ(seen, (std::vector<int>{8}));
}

TEST_F(UtilSubscribersContainerTest, DestroyingTheContainerEndsItsSubscriptions) {
    // The stream is declared outside the block and outlives the container, so it is the
    // container's destructor that has to end the subscription. A subject does not replay, so only
    // the 1 is heard.
    platform::rx::Subject<int> stream;
    {
        SubscribersContainer container;
        container.Subscribe(stream, [&](int v) { seen.push_back(v); });
        stream.OnNext(1);
    }
    stream.OnNext(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

// One container holding every kind of subscription: an rx stream, a reactive property, an engine event and a
// signal on the bus. A handler of any kind may drop the lot while it runs (ASan checks that nothing it runs on
// is freed under it).
class UtilSubscribersContainerKindsTest : public ::testing::Test {
protected:
    enum class Source { Stream, Property, Event, Signal };
    enum class Drop { FreeAll, FreeItsKey, DestroyContainer };

    // ExpectAllEnded fires the signal when nobody is subscribed any more, so a subscriber must not
    // be required.
    UtilSubscribersContainerKindsTest() { bus.DeclareSignal<int>().OptionalSubscriber(); }

    // Subscribes to all four under one key; `onHeard` runs inside each handler after it records the source.
    void SubscribeAll(std::function<void()> onHeard = {}) {
        auto heard = [this, onHeard](const char* name) {
            // Recorded before onHeard runs, because onHeard may destroy the container and with it
            // the subscription this handler belongs to.
            seen.push_back(name);
            if (onHeard) onHeard();
        };
        container->Subscribe(
            stream, [heard](int) { heard("stream"); }, Stage::Show);
        container->Subscribe(
            property,
            [heard](int v) {
                // A property delivers its current value on subscribing. Ignoring 0 keeps that
                // first delivery from being recorded or from dropping the container before the
                // test fires anything.
                if (v != 0) heard("property");
            },
            Stage::Show);
        container->Subscribe(
            event.Sink(), [heard](int) { heard("event"); }, Stage::Show);
        container->Add(bus.Subscribe<int>([heard](const int&) { heard("signal"); }), Stage::Show);
    }
    void Fire(Source source) {
        switch (source) {
            case Source::Stream:
                stream.OnNext(1);
                break;
            case Source::Property:
                // One up from the current value is always a change and, counting from 0, never the
                // 0 that the handler ignores.
                property.SetValue(property.Value() + 1);
                break;
            case Source::Event:
                event.Invoke(1);
                break;
            case Source::Signal:
                bus.Fire<int>(1);
                break;
        }
    }
    void FireAll() {
        for (Source source : {Source::Stream, Source::Property, Source::Event, Source::Signal}) Fire(source);
    }
    // Nothing is heard any more and no source keeps a handler.
    void ExpectAllEnded() {
        // Clears what was heard so far, so a test checks `seen` before calling this. The property
        // has no query here; the silent FireAll alone covers it.
        seen.clear();
        FireAll();
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(stream.HasObservers());
        EXPECT_TRUE(event.Empty());
        EXPECT_FALSE(bus.HasSubscribers<int>());
    }

    testing_support::TestWorld world;
    platform::rx::Subject<int> stream;
    ReactiveProperty<int> property{0};
    platform::engine::Event<int> event;
    platform::di::SignalBus bus;
    // Held by pointer so that a handler can destroy it in the middle of a delivery.
    std::unique_ptr<SubscribersContainer> container = std::make_unique<SubscribersContainer>();
    std::vector<std::string> seen;
};

TEST_F(UtilSubscribersContainerKindsTest, OneContainerHearsEveryKindAndDroppingItEndsThemAll) {
    SubscribeAll();
    FireAll();
    EXPECT_EQ(seen, (std::vector<std::string>{"stream", "property", "event", "signal"}));

    container.reset();
    ExpectAllEnded();
}

TEST(UtilSubscribersContainerSourcesTest, SourcesGoneFirstLeaveHandlesThatEndQuietly) {
    testing_support::TestWorld world;
    // Declared outside the block, so it still holds its three handles after the stream, the event
    // and the bus are destroyed.
    SubscribersContainer container;
    int heard = 0;
    {
        platform::rx::Subject<int> stream;
        platform::engine::Event<int> event;
        platform::di::SignalBus bus;
        bus.DeclareSignal<int>().OptionalSubscriber();
        container.Subscribe(stream, [&](int) { ++heard; });
        container.Subscribe(event.Sink(), [&] { ++heard; });
        container.Add(bus.Subscribe<int>([&] { ++heard; }));
        bus.Fire<int>(1);
        event.Invoke(1);
    }
    // Three subscriptions but two firings: the signal and the event. The stream was never fired.
    EXPECT_EQ(heard, 2);
    container.FreeAllSubscribers();  // every source is gone: ending must touch none of them
    EXPECT_TRUE(container.IsEmpty());
}

TEST_F(UtilSubscribersContainerKindsTest, AHandlerDroppingTheContainerWhileItRunsEndsEveryKind) {
    // Three ways to drop times four sources gives twelve rounds, each with a new container.
    for (Drop drop : {Drop::FreeAll, Drop::FreeItsKey, Drop::DestroyContainer}) {
        for (Source source : {Source::Stream, Source::Property, Source::Event, Source::Signal}) {
            SCOPED_TRACE(testing::Message()
                         << "drop " << static_cast<int>(drop) << ", source " << static_cast<int>(source));
            container = std::make_unique<SubscribersContainer>();
            // Firing the property raises it by one, so it is set back to 0 before the next round
            // subscribes.
            property.SetValue(0);  // the value a subscription hears at once, which drops nothing
            seen.clear();
            // Two handlers on every source: the first drops everything, the second must not run after it.
            SubscribeAll([this, drop] {
                switch (drop) {
                    case Drop::FreeAll:
                        container->FreeAllSubscribers();
                        break;
                    case Drop::FreeItsKey:
                        // All the subscriptions sit under Stage::Show, so freeing this one key
                        // ends as much as freeing everything.
                        container->FreeSubscribers(Stage::Show);
                        break;
                    case Drop::DestroyContainer:
                        // Destroys the container while one of its own handlers is running; nothing
                        // of the container is touched after this.
                        container.reset();
                        break;
                }
            });
            if (container) SubscribeAll();
            Fire(source);
            // Two handlers listen on the fired source. The first records itself and drops the lot,
            // so a size of 2 would mean the second still ran.
            EXPECT_EQ(seen.size(), 1u);
            ExpectAllEnded();
        }
    }
}

}  // namespace
