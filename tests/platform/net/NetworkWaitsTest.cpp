// What a headless boot waits on: holds, wall-clock time-outs and pumps; and the scripted client's time-out,
// which comes on the wall clock, not after a number of frames.
#include <gtest/gtest.h>

#include "platform/net/FakeWebClient.h"
#include "platform/net/NetworkWaits.h"
#include "support/TestWorld.h"

namespace platform::net {
namespace {

using testing_support::TestWorld;

// The clock stands at 3, then 9.9, then 10 seconds after the time-outs were started, so they fire
// as 3 s, its follow-up (due at 4 s), then 10 s. The 600 frames run before that leave the clock
// where it is and must fire nothing.
TEST(NetworkWaitsTest, HoldsAndTimeOutsLastUntilReleasedOrDueOnTheWallClock) {
    TestWorld world;
    engine::WorldScope scope(world.Engine());
    NetworkWaits& waits = NetworkWaits::Current();
    EXPECT_FALSE(waits.IsHolding());
    engine::Connection hold = waits.Hold();
    EXPECT_TRUE(waits.IsHolding());
    hold.Disconnect();
    EXPECT_FALSE(waits.IsHolding());

    std::vector<std::string> fired;
    engine::Connection first = waits.After(10, [&] { fired.push_back("10 s"); });
    engine::Connection cancelled = waits.After(5, [&] { fired.push_back("cancelled"); });
    engine::Connection second = waits.After(3, [&] {
        fired.push_back("3 s");
        // A time-out may start another; it is due no earlier than its own time.
        waits.After(1, [&] { fired.push_back("3 s + 1 s"); }).Release();
    });
    // A pending time-out counts as holding just as Hold() does, so this stays true until the 10 s
    // one has fired.
    EXPECT_TRUE(waits.IsHolding());
    cancelled.Disconnect();
    world.RunFrames(600);  // game time is nothing to it
    EXPECT_TRUE(fired.empty());
    world.WallClock().AdvanceSeconds(3);
    waits.Pump();
    EXPECT_EQ(fired, std::vector<std::string>{"3 s"});
    // 3 + 6.9 = 9.9 s is past the follow-up's time but 0.1 s short of the 10 s one.
    world.WallClock().AdvanceSeconds(6.9);
    world.RunFrames(1);  // every frame checks too
    EXPECT_EQ(fired, (std::vector<std::string>{"3 s", "3 s + 1 s"}));
    EXPECT_TRUE(waits.IsHolding());
    world.WallClock().AdvanceSeconds(0.1);
    world.RunFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"3 s", "3 s + 1 s", "10 s"}));
    EXPECT_FALSE(waits.IsHolding());
}

// A was added first and runs first. The frame gives a = 1, b = 1; the first Pump() gives a = 2,
// where A disconnects B before its turn; the second gives a = 3 with b still 1.
TEST(NetworkWaitsTest, PumpsRunEveryFrameAndOnEachPumpAndMayEndThemselves) {
    TestWorld world;
    engine::WorldScope scope(world.Engine());
    NetworkWaits& waits = NetworkWaits::Current();
    int a = 0;
    int b = 0;
    // Declared ahead of pump A, whose lambda captures it by reference; it is filled in before the
    // first run.
    engine::Connection pumpB;
    engine::Connection pumpA = waits.AddPump([&] {
        if (++a == 2) pumpB.Disconnect();
    });
    pumpB = waits.AddPump([&] { ++b; });
    world.RunFrames(1);
    waits.Pump();
    waits.Pump();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1) << "ended by the first pump before its second turn";
}

TEST(NetworkWaitsTest, HandlesOutlivingTheirWorldAreHarmless) {
    auto world = std::make_unique<TestWorld>();
    engine::Connection hold;
    engine::Connection timeout;
    {
        engine::WorldScope scope(world->Engine());
        hold = NetworkWaits::Current().Hold();
        timeout = NetworkWaits::Current().After(1, [] {});
    }
    // The scope has closed, so the world can go while both handles still refer to waits made in
    // it.
    world.reset();
    hold.Disconnect();
    timeout.Disconnect();
}

TEST(FakeWebClientTimeOutTest, AScriptedTimeOutFailsOnceTheRequestsTimeOutHasPassedOnTheWallClock) {
    TestWorld world;
    engine::WorldScope scope(world.Engine());
    FakeWebClient client;
    client.SetResponse("http://geo", ScriptedResponse::TimeOut());
    std::vector<WebResponse> answers;
    client.Get("http://geo", 3, [&](const WebResponse& r) { answers.push_back(r); });
    // No clock time passes here, so a time-out counted in updates would show up as an early
    // answer.
    for (int i = 0; i < 500; ++i) client.Update();
    world.WallClock().AdvanceSeconds(2.9);
    client.Update();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(client.PendingCount(), 1u);
    world.WallClock().AdvanceSeconds(0.1);
    client.Update();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_EQ(answers[0].error, "timed out");
    EXPECT_EQ(client.PendingCount(), 0u);
    // The blocking call reports the same error without the test moving the clock again.
    EXPECT_EQ(client.GetBlocking("http://geo", 3).error, "timed out");
}

}  // namespace
}  // namespace platform::net
