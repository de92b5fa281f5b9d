// The Amplitude collector client: batches of 50 or after 2 s, the back-off on a manual monotonic clock,
// refusals, the outbox across a restart and its limit, and a whole outage against a local collector.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/desktop/AmplitudeCollectorClient.h"
#include "platform/desktop/CurlWebClient.h"
#include "platform/net/FakeWebClient.h"
#include "support/LocalHttpServer.h"
#include "support/TestWorld.h"

namespace platform::desktop {
namespace {

using net::FakeWebClient;
using net::ScriptedResponse;
using nlohmann::json;

const std::string kUrl = "http://127.0.0.1:9/events";
const std::string kKey = "secret-key-42";

class AmplitudeCollectorClientTest : public ::testing::Test {
protected:
    std::unique_ptr<AmplitudeCollectorClient> MakeClient(AmplitudeCollectorOptions options = {}) {
        if (options.url.empty()) options.url = kUrl;
        options.apiKey = kKey;
        return std::make_unique<AmplitudeCollectorClient>(log, world.Store(), &web, clock, options, [] { return 0.0; });
    }
    void Send(AmplitudeCollectorClient& client, int count) {
        for (int i = 0; i < count; ++i) {
            ++m_sent;
            client.LogEvent("e" + std::to_string(m_sent), {{"n", int64_t{m_sent}}});
        }
    }
    // One frame: the web client delivers, then the collector client may start a batch.
    void Frame(AmplitudeCollectorClient& client, double seconds = 0) {
        clock.Advance(seconds);
        web.Update();
        client.Update();
    }
    json Body(size_t request) const { return json::parse(web.Requests().at(request).body); }

    testing_support::TestWorld world;
    engine::ManualClock clock;
    sdk::EventsLog log;
    FakeWebClient web;
    int m_sent = 0;
};

TEST_F(AmplitudeCollectorClientTest, ABatchGoesAtFiftyEventsOrAfterTwoSeconds) {
    web.SetResponse(kUrl, ScriptedResponse::Ok("{}"));
    auto client = MakeClient();
    Send(*client, 49);
    Frame(*client, 1.99);
    EXPECT_TRUE(web.Requests().empty());
    Frame(*client, 0.01);
    ASSERT_EQ(web.Requests().size(), 1u);
    EXPECT_EQ(web.Requests()[0].method, "POST");
    EXPECT_EQ(web.Requests()[0].contentType, "application/json");
    const json body = Body(0);
    EXPECT_EQ(body["key"], kKey);
    ASSERT_EQ(body["events"].size(), 49u);
    const json& first = body["events"][0];
    EXPECT_EQ(first["name"], "e1");
    EXPECT_EQ(first["id"], client->DeviceId() + "-1");
    EXPECT_EQ(first["device"], client->DeviceId());
    EXPECT_EQ(first["params"], json({{"n", 1}}));
    EXPECT_EQ(first["time_ms"], (world.Engine().UtcNowTicks() - engine::kUnixEpochTicks) / 10'000);
    Frame(*client);
    EXPECT_EQ(client->OutboxSize(), 0u);

    Send(*client, 50);
    Frame(*client);
    ASSERT_EQ(web.Requests().size(), 2u) << "fifty go at once";
    EXPECT_EQ(Body(1)["events"].size(), 50u);
    Send(*client, 60);
    Frame(*client);
    Frame(*client);
    EXPECT_EQ(Body(2)["events"].size(), 50u) << "at most fifty to a batch";
    EXPECT_EQ(log.Count("amplitude"), 159);
    EXPECT_FALSE(world.Logs().Contains(kKey));
}

TEST_F(AmplitudeCollectorClientTest, RetryableFailuresBackOffFromOneSecondDoublingToSixty) {
    for (const ScriptedResponse& failure :
         {ScriptedResponse::Http(503), ScriptedResponse::Http(408), ScriptedResponse::Http(429),
          ScriptedResponse::Failure("connection refused"), ScriptedResponse::Http(500), ScriptedResponse::Http(502),
          ScriptedResponse::Http(503), ScriptedResponse::Http(503)}) {
        web.EnqueueResponse(kUrl, failure);
    }
    web.EnqueueResponse(kUrl, ScriptedResponse::Ok("{}"));
    auto client = MakeClient();
    Send(*client, 50);
    Frame(*client);
    ASSERT_EQ(web.Requests().size(), 1u);
    size_t requests = 1;
    for (double wait : {1, 2, 4, 8, 16, 32, 60, 60}) {
        SCOPED_TRACE(wait);
        Frame(*client);  // the failure arrives
        EXPECT_EQ(client->CurrentBackoff(), wait);
        Frame(*client, wait - 0.01);
        EXPECT_EQ(web.Requests().size(), requests) << "not before the back-off";
        Frame(*client, 0.01);
        ASSERT_EQ(web.Requests().size(), ++requests);
    }
    Frame(*client);
    EXPECT_EQ(client->OutboxSize(), 0u);
    EXPECT_EQ(client->CurrentBackoff(), 0) << "a success ends the back-off";
    const json first = Body(0);
    const json last = Body(requests - 1);
    std::set<std::string> firstIds;
    for (const json& e : first["events"]) firstIds.insert(e["id"]);
    std::set<std::string> lastIds;
    for (const json& e : last["events"]) lastIds.insert(e["id"]);
    EXPECT_EQ(firstIds, lastIds) << "a retried batch keeps its ids";
    EXPECT_FALSE(world.Logs().Contains(kKey));
}

TEST_F(AmplitudeCollectorClientTest, APostLeftUnansweredTimesOutOnTheClockAndIsTriedAgain) {
    web.EnqueueResponse(kUrl, ScriptedResponse::Never());
    web.EnqueueResponse(kUrl, ScriptedResponse::Ok("{}"));
    auto client = MakeClient();
    Send(*client, 50);
    Frame(*client);
    ASSERT_EQ(web.Requests().size(), 1u);
    EXPECT_EQ(web.Requests()[0].timeoutSeconds, 10);
    Frame(*client, 9.99);
    EXPECT_TRUE(client->IsPosting());
    Frame(*client, 0.01);
    EXPECT_FALSE(client->IsPosting()) << "ten seconds of the clock without an answer";
    EXPECT_EQ(client->CurrentBackoff(), 1);
    Frame(*client, 1);
    ASSERT_EQ(web.Requests().size(), 2u);
    Frame(*client);
    EXPECT_EQ(client->OutboxSize(), 0u);
}

TEST_F(AmplitudeCollectorClientTest, ARefusedBatchIsDroppedWithOneErrorLine) {
    web.EnqueueResponse(kUrl, ScriptedResponse::Http(400));
    web.EnqueueResponse(kUrl, ScriptedResponse::Ok("{}"));
    auto client = MakeClient();
    Send(*client, 50);
    Frame(*client);
    Send(*client, 3);
    Frame(*client);
    EXPECT_EQ(client->OutboxSize(), 3u) << "only the refused batch goes";
    EXPECT_EQ(world.Logs().Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(world.Logs().Contains(engine::LogLevel::Error, "HTTP 400"));
    EXPECT_EQ(client->CurrentBackoff(), 0);
}

TEST_F(AmplitudeCollectorClientTest, UnsentEventsSurviveARestartWithTheirIds) {
    web.SetResponse(kUrl, ScriptedResponse::Http(503));
    std::string deviceId;
    {
        auto client = MakeClient();
        deviceId = client->DeviceId();
        Send(*client, 5);
        Frame(*client, 2);
    }
    web.SetResponse(kUrl, ScriptedResponse::Ok("{}"));
    auto client = MakeClient();
    EXPECT_EQ(client->DeviceId(), deviceId);
    EXPECT_EQ(client->OutboxSize(), 5u);
    Send(*client, 1);
    Frame(*client, 2);
    const json body = Body(web.Requests().size() - 1);
    ASSERT_EQ(body["events"].size(), 6u);
    EXPECT_EQ(body["events"][0]["id"], deviceId + "-1");
    EXPECT_EQ(body["events"][5]["id"], deviceId + "-6") << "numbering goes on";
}

TEST_F(AmplitudeCollectorClientTest, AnUnreadableNumberingNeverReusesAnId) {
    world.Store().SetString(AmplitudeCollectorClient::kSequenceKey, "not a number");
    auto client = MakeClient();
    Send(*client, 1);
    const json stored = json::parse(world.Store().GetString(AmplitudeCollectorClient::kOutboxKey));
    EXPECT_NE(stored[0]["id"], client->DeviceId() + "-1");
    EXPECT_TRUE(world.Logs().Contains(engine::LogLevel::Warning, "numbering is unreadable"));
}

TEST_F(AmplitudeCollectorClientTest, TheStoredNumberingGoesOnWhateverTypeItWasStoredWith) {
    struct Case {
        const char* name;
        store::Entry stored;
        int64_t next;  // 0: from the clock, past any number given so far
    };
    const std::vector<Case> cases = {
        {"text", store::Entry::String("41"), 42},
        // `vaultrun prefs set` guesses an integer from "41"
        {"an integer", store::Entry::Int(41), 42},
        {"a fraction", store::Entry::Float(4.5f), 0},
        {"a negative integer", store::Entry::Int(-3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Store().DeleteAll();
        world.Store().Set(AmplitudeCollectorClient::kSequenceKey, c.stored);
        auto client = MakeClient();
        Send(*client, 1);
        const json stored = json::parse(world.Store().GetString(AmplitudeCollectorClient::kOutboxKey));
        const std::string id = stored[0]["id"];
        const int64_t number = std::stoll(id.substr(id.rfind('-') + 1));
        if (c.next != 0) {
            EXPECT_EQ(number, c.next);
        } else {
            EXPECT_GT(number, 1'000'000'000'000) << id;
        }
    }
}

TEST_F(AmplitudeCollectorClientTest, AtExitWhatWaitsIsPostedForAtMostTheGivenTime) {
    struct Case {
        const char* name;
        std::vector<ScriptedResponse> replies;
        double secondsPerPump;
        size_t posts;
        size_t left;
    };
    const std::vector<Case> cases = {
        {"all goes", {ScriptedResponse::Ok("{}")}, 0.1, 3, 0},
        // Tries at 0 and after the first back-off, 1 s; the next would be 2 s later, past the limit.
        {"the collector is down: a try per back-off within the time", {ScriptedResponse::Http(503)}, 0.1, 2, 120},
        {"the collector is back after one refusal",
         {ScriptedResponse::Http(503), ScriptedResponse::Ok("{}")},
         0.1,
         4,
         0},
        {"slow answers: the time runs out", {ScriptedResponse::Ok("{}", 14)}, 0.1, 2, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Store().DeleteAll();
        web.ClearRequests();
        web.SetResponse(kUrl, c.replies[0]);
        for (size_t i = 1; i < c.replies.size(); ++i) web.EnqueueResponse(kUrl, c.replies[i]);
        auto client = MakeClient();
        Send(*client, 120);
        client->FlushBlocking(2.0, [&] {
            clock.Advance(c.secondsPerPump);
            web.Update();
        });
        EXPECT_EQ(web.Requests().size(), c.posts);
        EXPECT_EQ(client->OutboxSize(), c.left);
    }
}

TEST_F(AmplitudeCollectorClientTest, TheOutboxKeepsTheNewestThousand) {
    AmplitudeCollectorOptions options;
    options.offline = true;
    auto client = MakeClient(options);
    Send(*client, 1002);
    Frame(*client, 10);
    EXPECT_TRUE(web.Requests().empty()) << "offline: nothing is posted";
    EXPECT_EQ(client->OutboxSize(), 1000u);
    EXPECT_TRUE(world.Logs().Contains(engine::LogLevel::Warning, "the oldest was dropped"));
    const json stored = json::parse(world.Store().GetString(AmplitudeCollectorClient::kOutboxKey));
    EXPECT_EQ(stored.front()["name"], "e3");
    EXPECT_EQ(stored.back()["name"], "e1002");
}

TEST_F(AmplitudeCollectorClientTest, AFullOutboxDropsOnlyTheOldestWhileABatchIsInFlight) {
    AmplitudeCollectorOptions options;
    options.maxOutbox = 3;
    web.EnqueueResponse(kUrl, ScriptedResponse::Ok("{}"));
    auto client = MakeClient(options);
    Send(*client, 3);
    Frame(*client, 2);
    ASSERT_TRUE(client->IsPosting());
    Send(*client, 2);  // e1 and e2, both in the batch, make room
    Frame(*client);    // the batch is taken
    const json stored = json::parse(world.Store().GetString(AmplitudeCollectorClient::kOutboxKey));
    ASSERT_EQ(stored.size(), 2u) << stored.dump();
    EXPECT_EQ(stored[0]["name"], "e4");
    EXPECT_EQ(stored[1]["name"], "e5");
}

TEST_F(AmplitudeCollectorClientTest, AStoredOutboxKeepsOnlyItsReadableEvents) {
    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::string> kept;
    };
    const std::string good = R"({"id": "d-1", "name": "a", "device": "d", "time_ms": 1, "params": {}})";
    const std::vector<Case> cases = {
        {"not JSON", "{[", {}},
        {"not a list", R"({"id": "d-1"})", {}},
        {"junk among events",
         ("[" + good + R"(, 5, "x", null, {"name": "no id"}, {"id": 7, "name": "b"}, {"id": "d-2"}, )" +
          R"({"id": "d-3", "name": "c", "params": {}}])"),
         {"d-1", "d-3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Store().DeleteAll();
        world.Logs().Clear();
        web.ClearRequests();
        web.SetResponse(kUrl, ScriptedResponse::Ok("{}"));
        world.Store().SetString(AmplitudeCollectorClient::kOutboxKey, c.stored);
        auto client = MakeClient();
        EXPECT_EQ(client->OutboxSize(), c.kept.size());
        Send(*client, 1);
        Frame(*client, 2);
        ASSERT_EQ(web.Requests().size(), 1u);
        const json body = Body(0);
        std::vector<std::string> posted;
        for (const json& e : body["events"]) posted.push_back(e.at("id"));
        ASSERT_EQ(posted.size(), c.kept.size() + 1);
        EXPECT_TRUE(std::equal(c.kept.begin(), c.kept.end(), posted.begin()));
        EXPECT_TRUE(world.Logs().Contains(engine::LogLevel::Warning, "outbox"));
    }
}

TEST_F(AmplitudeCollectorClientTest, AnOutageAgainstALocalCollectorLosesNothingAcrossARestart) {
    setenv("no_proxy", "*", 1);
    net::testing::LocalHttpServer server;
    for (int i = 0; i < 3; ++i) server.Enqueue("/events", {503, "busy", {}, std::chrono::milliseconds(0)});
    server.Enqueue("/events", {200, "{}", {}, std::chrono::milliseconds(0)});
    server.Start();
    CurlWebClient curl;
    AmplitudeCollectorOptions options;
    options.url = server.Url("/events");
    options.apiKey = kKey;
    const auto run = [&](int events, int rounds) {
        AmplitudeCollectorClient client(log, world.Store(), &curl, clock, options, [] { return 0.0; });
        Send(client, events);
        // A second of the clock per round; a post started in a round is answered within it.
        for (int i = 0; i < rounds; ++i) {
            clock.Advance(1);
            client.Update();
            for (int spin = 0; spin < 5000 && client.IsPosting(); ++spin) {
                curl.Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    };
    run(30, 4);  // 503 at 2 s and at 3 s: this run ends inside the outage
    run(20, 4);  // fifty wait: the third 503, then the stored and the new events go together
    std::multiset<std::string> accepted;
    for (const auto& request : server.Requests()) {
        if (request.status != 200) continue;
        const json body = json::parse(request.body);
        for (const json& e : body["events"]) accepted.insert(e["id"]);
    }
    std::set<std::string> expected;
    const std::string deviceId = world.Store().GetString("analytics_device_id");
    for (int n = 1; n <= 50; ++n) expected.insert(deviceId + "-" + std::to_string(n));
    EXPECT_EQ(std::set<std::string>(accepted.begin(), accepted.end()), expected);
    EXPECT_EQ(accepted.size(), 50u) << "each once";
    EXPECT_GE(server.Requests().size(), 4u);
}

}  // namespace
}  // namespace platform::desktop
