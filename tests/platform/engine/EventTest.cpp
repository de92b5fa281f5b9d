#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace {

using platform::engine::Connection;
using platform::engine::Event;
using platform::engine::EventSink;

// A publisher as the engine's classes are: the event is private, the sink is public.
class Door {
public:
    EventSink<int> Opened() { return m_opened.Sink(); }
    void Open(int how) { m_opened.Invoke(how); }

private:
    Event<int> m_opened;
};

// A subscriber holding its connection: destroying it disconnects.
struct Watcher {
    // The handler keeps a reference to the log, so the log must outlive the watcher; the name is
    // copied.
    Watcher(Door& door, std::vector<int>& log, int name)
        : connection(door.Opened().Subscribe([&log, name](int) { log.push_back(name); })) {}
    Connection connection;
};

TEST(EventTest, HandlersRunInSubscriptionOrderAndEachConnectionRemovesOnlyItsOwn) {
    struct Listener {
        int hits = 0;
        void On(int v) { hits += v; }
    };
    Door door;
    Listener a;
    std::vector<int> order;
    auto first = door.Opened().Subscribe([&](int) { order.push_back(1); });
    // The same subscriber twice: two connections, two calls per raise.
    auto a1 = door.Opened().Subscribe([&a](int v) { a.On(v); });
    auto a2 = door.Opened().Subscribe([&a](int v) { a.On(v); });
    auto last = door.Opened().Subscribe([&](int) { order.push_back(2); });
    door.Open(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Two subscriptions each add 1 on the first raise. With one removed, the second raise adds 1
    // more, giving 3.
    EXPECT_EQ(a.hits, 2);
    a1.Disconnect();
    door.Open(1);
    EXPECT_EQ(a.hits, 3) << "one connection removes one of the two";
    first.Disconnect();
    a2.Disconnect();
    a2.Disconnect();  // twice: harmless
    order.clear();
    door.Open(1);
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_EQ(a.hits, 3);
    EXPECT_FALSE(a1.Connected());
    EXPECT_TRUE(last.Connected());
}

TEST(EventTest, AHandlerDisconnectedDuringAnInvokeIsNotCalledByIt) {
    Door door;
    std::vector<int> log;
    // Filled only after the other handler has subscribed, so its own handler comes later in the
    // order and is still waiting when it is destroyed.
    std::optional<Watcher> later;
    auto killer = door.Opened().Subscribe([&](int) {
        log.push_back(1);
        later.reset();  // destroys a subscriber whose handler comes later in this raise
    });
    later.emplace(door, log, 2);
    door.Open(0);
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST(EventTest, AHandlerAddedDuringAnInvokeWaitsForTheNextOne) {
    Door door;
    std::vector<int> log;
    std::vector<Watcher> added;
    added.reserve(4);
    auto adder = door.Opened().Subscribe([&](int) {
        log.push_back(1);
        // The check admits one watcher only. The first raise logs 1, and the second logs 1 and
        // then 2.
        if (added.empty()) added.emplace_back(door, log, 2);
    });
    door.Open(0);
    EXPECT_EQ(log, (std::vector<int>{1}));
    door.Open(0);
    EXPECT_EQ(log, (std::vector<int>{1, 1, 2}));
}

TEST(EventTest, AHandlerMayDisconnectItselfOrDestroyTheOwnerWhileRunning) {
    auto door = std::make_unique<Door>();
    std::vector<int> log;
    // Needs to exist before the subscription because the handler captures it by reference in order
    // to disconnect itself.
    Connection self;
    self = door->Opened().Subscribe([&](int v) {
        self.Disconnect();  // its own closure must survive until it returns
        log.push_back(v);
    });
    auto owner = door->Opened().Subscribe([&](int v) {
        log.push_back(v * 10);
        // Destroys the event while its own Invoke is still on the stack, so Invoke must not touch
        // the event's members after this handler returns.
        door.reset();
    });
    door->Open(1);
    EXPECT_EQ(log, (std::vector<int>{1, 10}));
    EXPECT_EQ(door, nullptr);
    owner.Disconnect();  // after the event is gone: harmless
}

TEST(EventTest, NestedInvokeSeesTheListAsItIsThen) {
    Door door;
    std::vector<int> log;
    int depth = 0;
    auto first = door.Opened().Subscribe([&](int v) {
        log.push_back(v);
        // Only the outermost call raises again, because depth is already 1 in the nested one;
        // without that the recursion would not end.
        if (depth++ == 0) door.Open(v + 1);
    });
    std::optional<Watcher> second;
    second.emplace(door, log, 9);
    door.Open(1);
    // The outer raise logs 1, the nested one runs both handlers and logs 2 and 9, then the outer
    // one resumes with the second handler and logs the last 9.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 9, 9}));
}

// What a handler owns dies with it, and may reach back into the list that is dropping it.
struct Owned {
    ~Owned() {
        next.Disconnect();
        if (onDeath) onDeath();
    }
    Connection next;
    std::function<void()> onDeath;
};

TEST(EventTest, ClearDropsHandlersWhoseCapturesDisconnectOthersOrSubscribeAgain) {
    Event<> event;
    std::vector<std::string> calls;
    auto first = std::make_shared<Owned>();
    auto second = std::make_shared<Owned>();
    auto third = std::make_shared<Owned>();
    // Each lives in its handler alone; the first owns the second's connection, the third subscribes anew.
    event.Subscribe([first] { ADD_FAILURE() << "a cleared handler ran"; }).Release();
    first->next = event.Subscribe([second] { ADD_FAILURE() << "a cleared handler ran"; });
    event.Subscribe([third] { ADD_FAILURE() << "a cleared handler ran"; }).Release();
    Connection late;
    third->onDeath = [&] { late = event.Subscribe([&] { calls.push_back("late"); }); };
    first.reset();
    second.reset();
    third.reset();

    event.Clear();
    EXPECT_EQ(event.Count(), 1u) << "only the handler subscribed while the others died";
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}

}  // namespace
