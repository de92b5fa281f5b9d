/*
 * Checks how SubscribersContainer groups subscriptions by key and ends them by group, all
 * together, or when it is destroyed. Each test subscribes callbacks that append to a vector,
 * pushes values through a source, and reads from the vector which subscriptions were still live. A
 * ReactiveProperty source replays its current value on subscribing, so recorded lists start with
 * that value, whereas a Subject delivers only later ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "support/TestWorld.h"
#include "tolmo/util/SubscribersContainer.h"

using platform::rx::ReactiveProperty;
using Tolmo::Util::SubscribersContainer;

namespace {

enum class Stage { None, Inactive, Show };
// Has the same enumerators and numbers as Stage, so only the type can keep their keys apart.
enum class OtherStage { None, Inactive, Show };

class UtilSubscribersContainerTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    // Containers are locals of the tests, so they are destroyed before this source and the vector
    // their callbacks write to.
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
    // Only the address serves as the key; the value is never read.
    int owner = 0;
    std::vector<int> byOwner, byDefault, byStage;
    container.Subscribe(
        money, [&](int v) { byOwner.push_back(v); }, &owner);
    container.Subscribe(money, [&](int v) { byDefault.push_back(v); });
    container.Subscribe(
        money, [&](int v) { byStage.push_back(v); }, Stage::Show);

    int stranger = 0;
    container.FreeSubscribers(&stranger);         // unknown key: nothing happens
    container.FreeSubscribers(OtherStage::Show);  // same number, other enum: another key
    // The subscription was made under Stage::Show, so freeing Inactive leaves it running and it
    // still receives 6.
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
    // The owner's group is the one left, and a single live subscription is enough to make the
    // container non-empty.
    EXPECT_FALSE(container.IsEmpty());

    container.FreeSubscribers(&owner);
    EXPECT_TRUE(container.IsEmpty());  // keys remain, lists are empty
}

TEST_F(UtilSubscribersContainerTest, FreeAllEndsEverythingAndTheContainerStaysUsable) {
    SubscribersContainer container;
    int owner = 0;
    container.Subscribe(
        money, [&](int v) { seen.push_back(v); }, &owner);
    // A callback may also take no argument, when only the fact of a change matters.
    container.Subscribe(
        money, [&] { seen.push_back(-1); }, Stage::Inactive);
    // Drops the values replayed on subscribing, 5 and -1, so that anything recorded from here on
    // would come from a subscription that survived.
    seen.clear();
    container.FreeAllSubscribers();
    EXPECT_TRUE(container.IsEmpty());
    money.SetValue(8);
    EXPECT_TRUE(seen.empty());

    container.Subscribe(
        money, [&](int v) { seen.push_back(v); }, &owner);
    // The key used before the clearing works again, and the replayed value is 8, set while nobody
    // was listening.
    EXPECT_EQ(seen, (std::vector<int>{8}));
}

TEST_F(UtilSubscribersContainerTest, DestroyingTheContainerEndsItsSubscriptions) {
    platform::rx::Subject<int> stream;
    {
        SubscribersContainer container;
        container.Subscribe(stream, [&](int v) { seen.push_back(v); });
        stream.OnNext(1);
    }
    // The stream outlives the container, so a subscription left behind would record 2 here.
    stream.OnNext(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

}  // namespace
