/*
 * Checks the connectivity test in its callback form and its awaitable form against a scripted web
 * client, so no real traffic is sent. Requests go to the client set for the whole process unless
 * one is passed in, and answers arrive only when that client is updated, which the fixture does in
 * every Update phase. Awaited checks share their result flags, so overlapping ones influence each
 * other.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/Routine.h"
#include "platform/net/FakeWebClient.h"
#include "support/TestWorld.h"
#include "tolmo/util/NetworkExtension.h"

using namespace platform::engine;
using platform::net::FakeWebClient;
using platform::net::ScriptedResponse;
using Tolmo::Util::NetworkExtension;

namespace {

constexpr const char* kGood = "http://127.0.0.1/ok";
constexpr const char* kDown = "http://127.0.0.1/down";
constexpr const char* kBroken = "http://127.0.0.1/broken";

class Host : public Component {};

// The address is taken by value so that the coroutine frame owns it across the wait; the result is
// a reference, so the caller's variable must outlive the routine.
Routine AwaitCheck(std::string url, std::optional<bool>& result) {
    auto check = NetworkExtension::CheckInternetConnectionAsync(url);
    co_await check;
    result = check.Result();
}

class UtilNetworkExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.SetResponse(kGood, ScriptedResponse::Ok("pong"));
        client.SetResponse(kDown, ScriptedResponse::Failure("could not connect"));
        client.SetResponse(kBroken, ScriptedResponse::Http(503));
        NetworkExtension::SetWebClient(&client);
    }

    Host& MakeHost() { return world.Create("host").AddComponent<Host>(); }

    testing_support::TestWorld world;
    // Declared before the pump whose callback uses it. Members are destroyed in reverse order, so
    // the connection goes before the client.
    FakeWebClient client;
    // The client's owner pumps it every frame, as the game loop does.
    Connection pump = world.Engine().AddPhaseCallback(EnginePhase::Update, [this] { client.Update(); });
};

TEST_F(UtilNetworkExtensionTest, CallbackFormReportsSuccessAndEveryKindOfFailure) {
    // Optionals tell no answer yet apart from an answer of false.
    std::optional<bool> good, down, broken;
    NetworkExtension::CheckInternetConnection([&](bool ok) { good = ok; }, kGood);
    NetworkExtension::CheckInternetConnection([&](bool ok) { down = ok; }, kDown);
    NetworkExtension::CheckInternetConnection([&](bool ok) { broken = ok; }, kBroken);
    // Tests whether any of the three holds a value, not what the value is.
    EXPECT_FALSE(good || down || broken);  // answers come from a later Update, never from inside the call
    world.Step();
    EXPECT_EQ(good, true);
    EXPECT_EQ(down, false);
    EXPECT_EQ(broken, false);
    EXPECT_EQ(client.RequestCount(kGood), 1u);
}

TEST_F(UtilNetworkExtensionTest, AGivenClientIsUsedInsteadOfTheProcessWideOne) {
    FakeWebClient other;
    // The same address fails on the process-wide client, so a true result can only come from this
    // one.
    other.SetResponse(kDown, ScriptedResponse::Ok(""));
    std::optional<bool> result;
    NetworkExtension::CheckInternetConnection([&](bool ok) { result = ok; }, kDown, other);
    // Updated by hand, because the fixture pumps only its own client.
    other.Update();
    EXPECT_EQ(result, true);
    EXPECT_EQ(client.RequestCount(kDown), 0u);
}

TEST_F(UtilNetworkExtensionTest, AwaitedCheckEndsWithTheAnswer) {
    // The answer is delayed, so the routine is still waiting after two frames and stores its
    // result only once the check has ended.
    client.SetResponse(kGood, ScriptedResponse::Ok("pong", 2));
    std::optional<bool> good, broken;
    Host& host = MakeHost();
    host.StartRoutine(AwaitCheck(kGood, good));
    world.RunFrames(2);
    EXPECT_FALSE(good);
    ASSERT_TRUE(world.RunUntil([&] { return good.has_value(); }, 5));
    EXPECT_TRUE(*good);

    host.StartRoutine(AwaitCheck(kBroken, broken));
    ASSERT_TRUE(world.RunUntil([&] { return broken.has_value(); }, 5));
    EXPECT_FALSE(*broken);
}

TEST_F(UtilNetworkExtensionTest, OverlappingChecksShareTheFlagsAndEndWithTheFirstAnswer) {
    client.SetResponse(kDown, ScriptedResponse::Failure("slow and failing", 3));
    std::optional<bool> slow, fast;
    Host& host = MakeHost();
    host.StartRoutine(AwaitCheck(kDown, slow));
    host.StartRoutine(AwaitCheck(kGood, fast));
    world.Step();  // the good answer arrives first and ends both
    world.Step();
    EXPECT_EQ(fast, true);
    // True although its own address is scripted to fail: the failure is due after 3 updates, and
    // by then the other answer has ended this check.
    EXPECT_EQ(slow, true);

    world.RunFrames(5);  // the late failure lands in the flags, but the checks already ended
    EXPECT_EQ(slow, true);
    EXPECT_EQ(client.PendingCount(), 0u);

    // A new check clears the flag left set by the late answer and waits for its own.
    client.SetResponse(kGood, ScriptedResponse::Ok("pong", 2));
    std::optional<bool> next;
    host.StartRoutine(AwaitCheck(kGood, next));
    // The delayed answer cannot have come yet, so a result here would mean that the old flag was
    // taken for a new answer.
    world.Step();
    EXPECT_FALSE(next);
    ASSERT_TRUE(world.RunUntil([&] { return next.has_value(); }, 5));
    EXPECT_TRUE(*next);
}

TEST_F(UtilNetworkExtensionTest, WithoutAClientTheCheckFailsAtOnceWithAnErrorLine) {
    NetworkExtension::SetWebClient(nullptr);
    std::optional<bool> result;
    NetworkExtension::CheckInternetConnection([&](bool ok) { result = ok; }, kGood);
    // No frame has run: without a client the callback is called with false from inside the call.
    EXPECT_EQ(result, false);
    auto check = NetworkExtension::CheckInternetConnectionAsync(kGood);
    // The awaitable is already finished when returned, so a routine awaiting it would not hang.
    EXPECT_TRUE(check.IsDone());
    EXPECT_FALSE(check.Result());
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "no web client"));
}

}  // namespace
