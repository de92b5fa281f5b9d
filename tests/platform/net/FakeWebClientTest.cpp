// The scripted client other tests lean on: delivery frame, scripts per URL, recording, cancel, re-entry.
#include <gtest/gtest.h>

#include "platform/net/FakeWebClient.h"

namespace platform::net {
namespace {

// Counts frames next to the client and notes when each response arrives. A test calls Track for
// its requests, then RunFrames, and reads m_arrivals in the order of the Track calls.
class FakeWebClientTest : public ::testing::Test {
protected:
    // Issues a request and records on which Update() (1-based) its response arrived.
    void Track(const std::string& url, double timeout = 3) {
        // The callback keeps an index and not a reference, because later Track calls may
        // reallocate the vector. The entry starts with frame -1, meaning not answered.
        const size_t slot = m_arrivals.size();
        m_arrivals.push_back({-1, {}});
        m_client.Get(url, timeout, [this, slot](const WebResponse& r) { m_arrivals[slot] = {m_frame, r}; });
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Raised before Update, so callbacks in the first Update record frame 1.
            ++m_frame;
            m_client.Update();
        }
    }

    FakeWebClient m_client;
    int m_frame = 0;
    std::vector<std::pair<int, WebResponse>> m_arrivals;
};

TEST_F(FakeWebClientTest, AnswersOnTheScriptedFrameAndNeverInsideGet) {
    m_client.SetResponse("u/now", ScriptedResponse::Ok("now"));
    // The last argument is a delay in frames: a response without one comes on the first Update, so
    // 3 more make it frame 4.
    m_client.SetResponse("u/later", ScriptedResponse::Http(500, "later", 3));
    m_client.SetResponse("u/hung", ScriptedResponse::Never());
    Track("u/now");
    Track("u/later");
    Track("u/hung");
    EXPECT_EQ(m_arrivals[0].first, -1);
    RunFrames(10);

    EXPECT_EQ(m_arrivals[0].first, 1);
    EXPECT_TRUE(m_arrivals[0].second.ok);
    EXPECT_EQ(m_arrivals[0].second.body, "now");
    EXPECT_EQ(m_arrivals[1].first, 4);
    EXPECT_FALSE(m_arrivals[1].second.ok);
    EXPECT_EQ(m_arrivals[1].second.status, 500);
    // Http is given only a status and a body; the error text is derived from the status.
    EXPECT_EQ(m_arrivals[1].second.error, "HTTP 500");
    EXPECT_EQ(m_arrivals[2].first, -1);
    // The request scripted with Never stays pending after ten frames, which lets a test model a
    // server that does not answer.
    EXPECT_EQ(m_client.PendingCount(), 1u);
}

TEST_F(FakeWebClientTest, QueuedResponsesAreUsedInOrderAndTheLastOneRepeats) {
    m_client.EnqueueResponse("geo", ScriptedResponse::Failure("timed out"));
    m_client.EnqueueResponse("geo", ScriptedResponse::Ok("{\"country\":\"DE\"}"));
    // The three requests take the failure, then the success, then the success again, since the
    // last queued response is not used up. "unscripted" has no script and gets a failure that
    // names its URL, so a forgotten script is easy to spot.
    for (int i = 0; i < 3; ++i) Track("geo");
    Track("unscripted");
    RunFrames(1);

    EXPECT_FALSE(m_arrivals[0].second.ok);
    // Status 0 means that no HTTP reply was received, unlike the 500 of the test above.
    EXPECT_EQ(m_arrivals[0].second.status, 0);
    EXPECT_EQ(m_arrivals[0].second.error, "timed out");
    EXPECT_TRUE(m_arrivals[1].second.ok);
    EXPECT_TRUE(m_arrivals[2].second.ok);
    EXPECT_FALSE(m_arrivals[3].second.ok);
    EXPECT_NE(m_arrivals[3].second.error.find("unscripted"), std::string::npos);

    m_client.SetDefaultResponse(ScriptedResponse::Ok("default"));
    EXPECT_EQ(m_client.GetBlocking("other", 2).body, "default");
    m_client.SetResponse("hung", ScriptedResponse::Never());
    // A blocking call has no later frame in which to be answered, so Never becomes a failed
    // response instead of a hang.
    EXPECT_FALSE(m_client.GetBlocking("hung", 2).ok);
}

TEST_F(FakeWebClientTest, RecordsEveryRequestWithItsTimeout) {
    m_client.SetResponse("a", ScriptedResponse::Ok("x"));
    Track("a", 3);
    Track("b", 0.5);
    m_client.GetBlocking("a", 7);
    // No frame has run yet: requests are recorded when they are made, whether or not they have
    // been answered and even if, like "b", they have no script.
    ASSERT_EQ(m_client.Requests().size(), 3u);
    EXPECT_EQ(m_client.Requests()[1].url, "b");
    EXPECT_EQ(m_client.Requests()[1].timeoutSeconds, 0.5);
    EXPECT_FALSE(m_client.Requests()[1].blocking);
    EXPECT_TRUE(m_client.Requests()[2].blocking);
    EXPECT_EQ(m_client.RequestCount("a"), 2u);
    m_client.ClearRequests();
    EXPECT_EQ(m_client.RequestCount("a"), 0u);
}

TEST_F(FakeWebClientTest, CallbacksMayRetryAndCancelWithoutBeingAnsweredInTheSameFrame) {
    m_client.EnqueueResponse("retry", ScriptedResponse::Failure("down"));
    m_client.EnqueueResponse("retry", ScriptedResponse::Ok("up"));
    m_client.SetResponse("victim", ScriptedResponse::Ok("v"));
    std::vector<std::pair<int, std::string>> log;
    // Declared before the first request because that callback captures it by reference; it
    // receives its id before the first Update runs.
    RequestId victim = 0;
    // A std::function, unlike a plain lambda, can name itself, which lets the retry pass the same
    // callback again.
    std::function<void(const WebResponse&)> onRetry = [&](const WebResponse& r) {
        log.emplace_back(m_frame, r.ok ? r.body : r.error);
        if (!r.ok) m_client.Get("retry", 3, onRetry);
    };
    m_client.Get("retry", 3, [&](const WebResponse& r) {
        onRetry(r);
        m_client.Cancel(victim);  // due in this same frame, cancelled before its turn
    });
    victim = m_client.Get("victim", 3, [&](const WebResponse&) { log.emplace_back(m_frame, "victim"); });
    RunFrames(3);
    // On frame 1 "retry" fails, asks again and cancels the victim. The new request is answered on
    // frame 2 and not within the Update that created it. The victim leaves no entry although it
    // was due on frame 1.
    EXPECT_EQ(log, (std::vector<std::pair<int, std::string>>{{1, "down"}, {2, "up"}}));
    EXPECT_EQ(m_client.PendingCount(), 0u);
}

}  // namespace
}  // namespace platform::net
