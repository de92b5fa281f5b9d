/*
 * Exercises a typed signal bus through its cycle of declare, subscribe and fire. A payload type,
 * alone or paired with a string identifier, has to be declared on a bus first, and the declaration
 * settles what a fire with no listener does. Subscribing gives back a connection that owns the
 * subscription, so the tests keep, move, release or drop connections and then count what the next
 * fire reaches. Some handlers change the subscriber list while it is being dispatched, and one
 * test fires through a child container's bus to reach handlers on the parent's as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Log.h"
#include "support/TestWorld.h"

namespace platform::di {
namespace {

using platform::engine::CaptureLogSink;
using platform::engine::LogLevel;
using platform::engine::ScopedLogSink;

struct ShowPanelSignal {
    std::string panel;
};

// Keeps all it hears as strings, so one vector shows the order of arrival for both payload kinds;
// a collected 5 is stored as "5".
struct Listener {
    void OnShow(const ShowPanelSignal& signal) { seen.push_back(signal.panel); }
    void OnCollected(int value) { seen.push_back(std::to_string(value)); }
    std::vector<std::string> seen;
};

class SignalBusTest : public ::testing::Test {
protected:
    SignalBusTest() : m_scopedLog(m_log) {}
    testing_support::TestWorld m_world;  // log lines go to a world's sinks
    // Members are built in declaration order and destroyed in reverse, so m_log is ready before
    // m_scopedLog receives it and is still there when m_scopedLog goes.
    CaptureLogSink m_log;
    ScopedLogSink m_scopedLog;
    SignalBus m_bus;
};

TEST_F(SignalBusTest, MissingSubscriberResponseFollowsTheDeclaration) {
    m_bus.DeclareSignal<ShowPanelSignal>().OptionalSubscriber();
    // Neither policy is chosen here, so firing 5 with nobody listening gets the default response:
    // a warning that names the type, and no exception.
    m_bus.DeclareSignal<int>();
    m_bus.DeclareSignal<bool>().RequireSubscriber();

    m_bus.Fire(ShowPanelSignal{"menu"});
    // Zero entries at any level: an optional signal stays silent rather than logging something
    // milder than a warning.
    EXPECT_EQ(m_log.Entries().size(), 0u);

    m_bus.Fire(5);
    EXPECT_TRUE(m_log.Contains(LogLevel::Warning, "'int'"));

    EXPECT_THROW(m_bus.Fire(true), SignalError);
}

TEST_F(SignalBusTest, UndeclaredSignalIsAProgrammingFault) {
    // A try block instead of EXPECT_THROW, because the message has to be read too: it must name
    // the payload type, whatever text surrounds it.
    try {
        m_bus.Fire(ShowPanelSignal{"menu"});
        ADD_FAILURE() << "expected SignalError";
    } catch (const SignalError& error) {
        EXPECT_NE(std::string(error.what()).find("ShowPanelSignal"), std::string::npos) << error.what();
    }
    EXPECT_THROW((void)m_bus.Subscribe<int>([](const int&) {}), SignalError);
    // TryFire answers false for an undeclared signal where Fire throws. Once int is declared it
    // answers true even with no subscriber, so the result tells of the declaration, not of a
    // delivery.
    EXPECT_FALSE(m_bus.TryFire(3));

    m_bus.DeclareSignal<int>();
    EXPECT_THROW(m_bus.DeclareSignal<int>(), SignalError);
    EXPECT_TRUE(m_bus.TryFire(3));
}

TEST_F(SignalBusTest, IdentifiedSignalsAreSeparateFromPlainOnesOfTheSamePayload) {
    m_bus.DeclareSignal<int>().OptionalSubscriber();
    // Shares its payload type with the plain int signal above. Type and identifier together form
    // the key, so 10 fired under the identifier and 1 fired without it each reach one handler.
    m_bus.DeclareSignal<int>("OnBudgetObjectCollected");
    m_bus.DeclareSignal<bool>("level_track_finished").OptionalSubscriber();

    std::vector<int> plain;
    std::vector<int> collected;
    SignalConnection a = m_bus.Subscribe<int>([&](const int& v) { plain.push_back(v); });
    SignalConnection b =
        m_bus.SubscribeId<int>("OnBudgetObjectCollected", [&](const int& v) { collected.push_back(v); });

    m_bus.FireId("OnBudgetObjectCollected", 10);
    m_bus.Fire(1);
    EXPECT_THROW(m_bus.FireId("level_track_finished", 3), SignalError);  // declared for bool, not int
    EXPECT_EQ(plain, std::vector<int>{1});
    EXPECT_EQ(collected, std::vector<int>{10});
    EXPECT_TRUE(m_bus.HasSubscribers<int>("OnBudgetObjectCollected"));
    EXPECT_FALSE(m_bus.HasSubscribers<bool>("level_track_finished"));
    EXPECT_TRUE(m_bus.IsSignalDeclared<bool>("level_track_finished"));
    // Declaring bool under an identifier does not declare bare bool.
    EXPECT_FALSE(m_bus.IsSignalDeclared<bool>());
}

TEST_F(SignalBusTest, ChangesDuringDispatchAffectOnlyLaterDispatches) {
    m_bus.DeclareSignal<int>();
    auto listener = std::make_unique<Listener>();
    std::vector<std::string> calls;
    // Declared ahead of the first handler because it captures both by reference; heard is still
    // empty then and is filled in before anything fires.
    SignalConnection late, heard;
    SignalConnection first = m_bus.Subscribe<int>([&](const int&) {
        calls.push_back("first");
        // Has to take effect at once: the second handler goes through listener, which is null
        // after the next line. On the second fire both calls find nothing left to end.
        heard.Disconnect();  // the listener goes: this dispatch must not reach it
        listener.reset();
        // The guard keeps the second fire from subscribing again. Fire(1) logs "first" alone,
        // Fire(2) logs "first" and then "late".
        if (!late.Connected()) late = m_bus.Subscribe<int>([&](const int&) { calls.push_back("late"); });
    });
    heard = m_bus.Subscribe<int>([&](const int& v) { listener->OnCollected(v); });

    m_bus.Fire(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "one added during a dispatch waits for the next";
    m_bus.Fire(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(SignalBusTest, HandlerMayEndItsOwnSubscriptionAndFireAgain) {
    m_bus.DeclareSignal<int>();
    std::vector<int> seen;
    SignalConnection once;
    once = m_bus.Subscribe<int>([&](const int& v) {
        seen.push_back(v);
        // Ends the subscription whose handler is running, yet the next line still uses the
        // captures, so the closure must live until it returns. Disconnecting before the nested
        // fire is what keeps seen at {1}; in the other order the nested call would add 2.
        once.Disconnect();
        if (v == 1) m_bus.TryFire(2);  // nobody left: warns, does not recurse
    });
    m_bus.Fire(1);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(m_bus.HasSubscribers<int>());
}

TEST_F(SignalBusTest, ConnectionEndsWithItsScopeMovesAndCanBeReleased) {
    m_bus.DeclareSignal<int>().OptionalSubscriber();
    int count = 0;
    {
        // The handler takes no argument although the signal carries an int; the bus accepts both
        // shapes.
        SignalConnection scoped = m_bus.Subscribe<int>([&] { ++count; });
        // Ownership passes to moved, leaving scoped empty. The fire inside the block counts 1, and
        // the one after it adds nothing because moved ended the subscription on leaving scope.
        SignalConnection moved = std::move(scoped);
        EXPECT_FALSE(scoped.Connected());
        EXPECT_TRUE(moved.Connected());
        m_bus.Fire(0);
    }
    m_bus.Fire(0);
    EXPECT_EQ(count, 1);

    // Without Release the temporary connection would end the subscription at the end of this
    // statement, and count would stay at 1.
    m_bus.Subscribe<int>([&] { ++count; }).Release();
    m_bus.Fire(0);
    EXPECT_EQ(count, 2);
}

TEST_F(SignalBusTest, ConnectionMayOutliveItsBus) {
    // Lives outside the block so that the bus dies first. The connection must notice this by
    // itself: it reports not connected, and Disconnect returns false because there is nothing to
    // end.
    SignalConnection connection;
    {
        SignalBus bus;
        bus.DeclareSignal<int>();
        connection = bus.Subscribe<int>([](const int&) {});
    }
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(connection.Disconnect());
}

TEST_F(SignalBusTest, SubContainerBusSeesParentSignalsAndDropsItsSubscriptionsWithTheContainer) {
    DiContainer project;
    SignalBusInstaller::Install(project);
    SignalBus& parentBus = project.Resolve<SignalBus>();
    parentBus.DeclareSignal<ShowPanelSignal>();

    Listener parentListener;
    Listener childListener;
    SignalConnection parentConnection =
        parentBus.Subscribe<ShowPanelSignal>([&](const ShowPanelSignal& s) { parentListener.OnShow(s); });
    {
        // Owns the child container, and with it childBus, so both end with this block. The
        // listeners are declared outside to be read afterwards.
        auto module = project.CreateSubContainer();
        SignalBus& childBus = module->Resolve<SignalBus>();
        ASSERT_NE(&childBus, &parentBus);
        childBus.DeclareSignal<int>("local").OptionalSubscriber();
        // Released, so no connection object ends these two subscriptions; what drops them is the
        // end of the child container. The later "after" therefore reaches the parent's listener
        // alone.
        childBus.Subscribe<ShowPanelSignal>([&](const ShowPanelSignal& s) { childListener.OnShow(s); }).Release();
        childBus.Subscribe<ShowPanelSignal>([&] { childListener.seen.push_back("released"); }).Release();

        childBus.Fire(ShowPanelSignal{"from child"});
        // Declarations are seen downwards only: the child knows the parent's panel signal, the
        // parent does not know the child's "local".
        EXPECT_FALSE(parentBus.IsSignalDeclared<int>("local"));
        EXPECT_TRUE(childBus.IsSignalDeclared<ShowPanelSignal>());
    }
    parentBus.Fire(ShowPanelSignal{"after"});

    EXPECT_EQ(parentListener.seen, (std::vector<std::string>{"from child", "after"}));
    EXPECT_EQ(childListener.seen, (std::vector<std::string>{"from child", "released"}));
}

}  // namespace

// A handler's captures die with it and may end other subscriptions to the same signal: outside a
// dispatch when its connection goes, inside one when the dispatch sweeps it at its end.
TEST_F(SignalBusTest, AnEndedHandlerMayEndOtherSubscriptionsAsItDies) {
    struct Owner {
        SignalConnection next;
    };
    for (const bool duringDispatch : {false, true}) {
        SCOPED_TRACE(duringDispatch ? "ended by itself during a dispatch" : "ended outside a dispatch");
        SignalBus bus;
        bus.DeclareSignal<int>().OptionalSubscriber();
        std::vector<std::string> calls;
        auto owner = std::make_shared<Owner>();
        SignalConnection first;
        // Captures owner by value, so the closure holds a share of it, while everything else is
        // captured by reference.
        first = bus.Subscribe<int>([&, owner](const int&) {
            calls.push_back("first");
            if (duringDispatch) first.Disconnect();
        });
        owner->next = bus.Subscribe<int>([&](const int&) { calls.push_back("second"); });
        SignalConnection third = bus.Subscribe<int>([&](const int&) { calls.push_back("third"); });
        // Leaves the first handler's closure as the sole holder of the Owner. When that closure
        // dies, next is destroyed and ends the second subscription.
        owner.reset();
        if (duringDispatch) {
            bus.Fire(1);
        } else {
            first.Disconnect();
        }
        // Drops what the first fire may have logged; what matters is who is left for the second.
        calls.clear();
        bus.Fire(2);
        EXPECT_EQ(calls, std::vector<std::string>{"third"}) << "the first took the second with it";
    }
}

}  // namespace platform::di
