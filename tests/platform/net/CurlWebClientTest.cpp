// The libcurl client against servers on 127.0.0.1: statuses, bodies, redirects, time-outs, refused
// connections and TLS verification, each through the per-frame path and the blocking one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/desktop/CurlWebClient.h"
#include "platform/engine/Log.h"
#include "support/LocalHttpServer.h"
#include "support/SelfSignedCertificate.h"
#include "support/TestWorld.h"

namespace platform::desktop {
namespace {

using namespace std::chrono_literals;
using net::WebResponse;
using net::testing::HttpReply;
using net::testing::LocalHttpServer;
using net::testing::SelfSignedCertificate;

// Frames an engine would run until the response arrives; the bound only stops a broken client hanging the run.
WebResponse AwaitResponse(net::IWebClient& client, const std::string& url, double timeoutSeconds) {
    std::optional<WebResponse> delivered;
    // The callback fills a local by reference, and the empty optional is what tells "not answered
    // yet" from a failed response. Callers rely on a callback not running before Get returns,
    // which the next check enforces.
    client.Get(url, timeoutSeconds, [&](const WebResponse& response) { delivered = response; });
    EXPECT_FALSE(delivered.has_value()) << "answered inside Get";
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!delivered && std::chrono::steady_clock::now() < giveUp) {
        client.Update();
        // The pause gives the loopback server time to answer and keeps the loop from spinning. It
        // is skipped once the response is in.
        if (!delivered) std::this_thread::sleep_for(1ms);
    }
    if (!delivered) {
        // Fatal assertions need a function that returns void, so this records the failure and
        // hands back a default response, letting the caller carry on.
        ADD_FAILURE() << "no response delivered for " << url;
        return {};
    }
    // A request must have left the pending count by the time its callback has run, or loops that
    // wait for zero would not end.
    EXPECT_EQ(client.PendingCount(), 0u);
    return *delivered;
}

enum class Mode { PerFrame, Blocking };

// gtest finds this by argument-dependent lookup and prints the mode by name in failure messages.
void PrintTo(Mode mode, std::ostream* out) {
    *out << (mode == Mode::Blocking ? "Blocking" : "PerFrame");
}

// Runs one request through either path, so the parameterised tests can hold both to the same
// expectations.
WebResponse Fetch(net::IWebClient& client, Mode mode, const std::string& url, double timeoutSeconds) {
    return mode == Mode::Blocking ? client.GetBlocking(url, timeoutSeconds)
                                  : AwaitResponse(client, url, timeoutSeconds);
}

// The explicit length is needed because of the NUL after the first 18 characters; building the
// string from the pointer alone would stop there. The bytes behind it are not valid UTF-8 either,
// so a client that treated the body as text would alter it.
const std::string kMalformedBody = std::string("{\"country\": \"DE\", \0\xff\xfe<html", 24);

// One server is shared by the whole suite, in both modes, while each test gets a fresh client. The
// tests must therefore not depend on what the server has already been asked.
class CurlWebClientTest : public ::testing::TestWithParam<Mode> {
protected:
    static void SetUpTestSuite() {
        // The tests talk to 127.0.0.1 only; a proxy from the environment must not get in between.
        setenv("no_proxy", "*", 1);
        // Replies are registered before Start, since the server's connection threads read the
        // table once it runs.
        s_server = std::make_unique<LocalHttpServer>();
        s_server->Handle("/ok", {200, "hello", {}, 0ms});
        s_server->Handle("/created", {201, "", {}, 0ms});
        s_server->Handle("/error", {500, "oops", {}, 0ms});
        // The header promises JSON although the body is not valid JSON; the client has to hand the
        // bytes over without parsing them.
        s_server->Handle("/malformed", {200, kMalformedBody, {{"Content-Type", "application/json"}}, 0ms});
        s_server->Handle("/redirect", {302, "moved", {{"Location", "/ok"}}, 0ms});
        s_server->Handle("/loop", {302, "", {{"Location", "/loop"}}, 0ms});
        // /hopN redirects N times before landing.
        s_server->Handle("/hop0", {200, "landed", {}, 0ms});
        // /hop5 takes five redirects, through /hop4 down to /hop0, and lands. /hop6 needs one
        // more. The two paths sit on either side of the client's limit.
        for (int i = 1; i <= 6; ++i) {
            s_server->Handle("/hop" + std::to_string(i),
                             {302, "", {{"Location", "/hop" + std::to_string(i - 1)}}, 0ms});
        }
        // The delay of one second lies well above the 0.3 seconds the time-out case allows, so the
        // client gives up first.
        s_server->Handle("/slow", {200, "late", {}, 1000ms});
        s_server->Start();
    }
    // Destroying the server stops and joins its threads, so none of them outlives the suite.
    static void TearDownTestSuite() { s_server.reset(); }

    static std::unique_ptr<LocalHttpServer> s_server;
    CurlWebClient m_client;
};

std::unique_ptr<LocalHttpServer> CurlWebClientTest::s_server;

struct HttpCase {
    const char* label;
    const char* path;
    bool ok;
    long status;
    // A std::string keeps the embedded NUL of kMalformedBody, which a const char* member would cut
    // off when compared.
    std::string body;
};

TEST_P(CurlWebClientTest, ReportsStatusAndBodyAndOkOnlyFor2xx) {
    const HttpCase cases[] = {
        {"200 with body", "/ok", true, 200, "hello"},
        {"201 without body", "/created", true, 201, ""},
        {"500 keeps its body", "/error", false, 500, "oops"},
        {"unknown path", "/nowhere", false, 404, "not found"},
        {"malformed body passed through", "/malformed", true, 200, kMalformedBody},
        {"redirect followed", "/redirect", true, 200, "hello"},
        {"five redirects are allowed", "/hop5", true, 200, "landed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The 5 seconds are only an upper bound; these paths answer without delay.
        const WebResponse response = Fetch(m_client, GetParam(), s_server->Url(c.path), 5);
        EXPECT_EQ(response.ok, c.ok);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        // The error text is empty exactly when ok is true. A 500 or 404 therefore needs an error
        // message as well, although the server did answer and its body is kept.
        EXPECT_EQ(response.error.empty(), c.ok) << response.error;
    }
}

TEST_P(CurlWebClientTest, TransportFailuresAreNotOkAndSayWhy) {
    struct FailureCase {
        const char* label;
        std::string url;
        double timeout;
    };
    const FailureCase cases[] = {
        {"time-out", s_server->Url("/slow"), 0.3},
        {"connection refused", "http://127.0.0.1:" + std::to_string(net::testing::UnusedLocalPort()) + "/ok", 5},
        {"redirect loop past the limit", s_server->Url("/loop"), 5},
        {"six redirects", s_server->Url("/hop6"), 5},
        {"not a URL", "not a url at all", 5},
        {"other scheme", "file:///etc/hostname", 5},
        {"credentials and a token in the URL",
         "http://user:pw-secret@127.0.0.1:" + std::to_string(net::testing::UnusedLocalPort()) + "/ok?token=tk-secret",
         5},
    };
    testing_support::TestWorld world;  // log lines go to a world's sinks
    engine::CaptureLogSink log;
    engine::ScopedLogSink scoped(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        const WebResponse response = Fetch(m_client, GetParam(), c.url, c.timeout);
        EXPECT_FALSE(response.ok);
        EXPECT_FALSE(response.error.empty());
        EXPECT_FALSE(net::IsSuccessStatus(response.status)) << response.status;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, response.error));
        EXPECT_FALSE(log.Contains("secret")) << "a URL's password and query reach no log line";
    }
}

// The last argument names the instances, so a failure reads "/Blocking" instead of an index. gtest
// accepts letters, digits and underscores here and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(Modes, CurlWebClientTest, ::testing::Values(Mode::PerFrame, Mode::Blocking),
                         [](const auto& info) { return info.param == Mode::Blocking ? "Blocking" : "PerFrame"; });

// These tests concern the Update-driven path: callbacks, cancelling and frame counts, which a
// blocking call does not have. Each test starts a server of its own.
class CurlWebClientPerFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("no_proxy", "*", 1);
        m_server.Handle("/a", {200, "A", {}, 0ms});
        m_server.Handle("/b", {200, "B", {}, 0ms});
        m_server.Handle("/slow", {200, "late", {}, 1000ms});
        m_server.Start();
    }

    // Runs frames until nothing is pending.
    void Drain(net::IWebClient& client) {
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        // A request started from a callback counts as pending too, so the loop also waits for
        // chained ones. The time limit turns a stuck request into the failed check below.
        while (client.PendingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
            client.Update();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(client.PendingCount(), 0u);
    }

    LocalHttpServer m_server;
};

TEST_F(CurlWebClientPerFrameTest, ConcurrentRequestsAreEachAnsweredOnceAndMayChainFromCallbacks) {
    CurlWebClient client;
    std::vector<std::string> bodies;
    client.Get(m_server.Url("/a"), 5, [&](const WebResponse& r) {
        bodies.push_back(r.body);
        // A retry or follow-up started from a callback, as the geo lookup does.
        client.Get(m_server.Url("/b"), 5,
                   [&](const WebResponse& chained) { bodies.push_back("then " + chained.body); });
    });
    client.Get(m_server.Url("/b"), 5, [&](const WebResponse& r) { bodies.push_back(r.body); });
    EXPECT_EQ(client.PendingCount(), 2u);
    Drain(client);
    ASSERT_EQ(bodies.size(), 3u);
    // The chained request comes after the one that started it; the first /b may finish before or after it.
    const auto a = std::find(bodies.begin(), bodies.end(), "A");
    const auto chained = std::find(bodies.begin(), bodies.end(), "then B");
    ASSERT_NE(chained, bodies.end());
    EXPECT_LT(a, chained);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "A"), 1);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "B"), 1);
}

TEST_F(CurlWebClientPerFrameTest, ARequestRefusedAtStartIsStillAnsweredOnALaterFrame) {
    CurlWebClient client;
    // libcurl refuses URLs this long outright, before any transfer.
    const std::string tooLong = m_server.Url("/a?") + std::string(9 * 1024 * 1024, 'q');
    // The frame is raised before each Update, so the first one is 1, and -1 stands for a callback
    // that has not run. refusedOk starts as true for the same reason: a missing answer cannot pass
    // as a refusal.
    int frame = 0;
    int parentFrame = -1;
    int refusedFrame = -1;
    bool refusedOk = true;
    client.Get(m_server.Url("/a"), 5, [&](const WebResponse&) {
        parentFrame = frame;
        // Starting the bad request from a callback is the hard case, since the client is in the
        // middle of delivering. The failure may come neither inside Get nor later in the same
        // Update.
        client.Get(tooLong, 5, [&](const WebResponse& r) {
            refusedFrame = frame;
            refusedOk = r.ok;
        });
    });
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (client.PendingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
        ++frame;
        client.Update();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(parentFrame, 0);
    // If /a is answered on frame 12, the refusal must arrive on frame 13.
    EXPECT_EQ(refusedFrame, parentFrame + 1);
    EXPECT_FALSE(refusedOk);
}

TEST_F(CurlWebClientPerFrameTest, CancelledOrAbandonedRequestsNeverCallBack) {
    // Declared outside the inner block, so it is still there for a callback fired while the client
    // is being destroyed.
    bool called = false;
    {
        CurlWebClient client;
        const net::RequestId slow = client.Get(m_server.Url("/slow"), 5, [&](const WebResponse&) { called = true; });
        const net::RequestId quick = client.Get(m_server.Url("/a"), 5, [&](const WebResponse&) { called = true; });
        // One Update lets the requests get under way first, so Cancel has to deal with running
        // transfers as well as with entries in a list.
        client.Update();
        client.Cancel(slow);
        client.Cancel(quick);
        client.Cancel(12345);  // unknown ids are ignored
        EXPECT_EQ(client.PendingCount(), 0u);
        // Further frames give a response that slipped past Cancel the chance to show itself.
        for (int frame = 0; frame < 20; ++frame) client.Update();
        // Destroyed with a request in flight.
        client.Get(m_server.Url("/slow"), 5, [&](const WebResponse&) { called = true; });
        client.Update();
    }
    EXPECT_FALSE(called);
}

TEST_F(CurlWebClientPerFrameTest, ABodyOverTheLimitFailsTheRequest) {
    CurlWebClientOptions options;
    // With a limit of 0 the single byte of "A" is already too much, so no large reply is needed.
    // The request fails although the server answered 200.
    options.maxBodyBytes = 0;
    CurlWebClient client(options);
    const WebResponse response = AwaitResponse(client, m_server.Url("/a"), 5);
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.error.empty());
}

// TLS: the server presents a self-signed certificate valid for "localhost" only.
class CurlWebClientTlsTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        setenv("no_proxy", "*", 1);
        m_server.Handle("/ok", {200, "secret", {}, 0ms});
        m_server.Start();
    }

    // Members are built in the order they are declared, and the server takes the certificate in
    // its constructor, so the certificate has to stay above it.
    SelfSignedCertificate m_certificate;
    LocalHttpServer m_server{m_certificate};
};

TEST_P(CurlWebClientTlsTest, AnUntrustedCertificateIsAFailedRequest) {
    CurlWebClient client;
    // "localhost" is the name on the certificate, so the missing trust is the one thing left to
    // make this fail.
    const WebResponse response = Fetch(client, GetParam(), m_server.Url("/ok", "localhost"), 5);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.body, "");
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
    // The server records a path after a completed handshake, so an empty list shows that the
    // client broke off before sending its request.
    EXPECT_TRUE(m_server.RequestedPaths().empty()) << "the request went out over an unverified connection";
}

TEST_P(CurlWebClientTlsTest, ATrustedCertificateForAnotherHostNameIsAFailedRequest) {
    CurlWebClientOptions options;
    // A self-signed certificate is its own issuer, so naming its file as the CA is enough to make
    // the client trust it.
    options.caFile = m_certificate.PemFile().string();
    CurlWebClient client(options);
    // Same server, reached by the name on its certificate: the trust setup itself works.
    const WebResponse trusted = Fetch(client, GetParam(), m_server.Url("/ok", "localhost"), 5);
    EXPECT_TRUE(trusted.ok) << trusted.error;
    EXPECT_EQ(trusted.body, "secret");

    // The address leads to the same listener and the same trusted certificate; the host name is
    // all that differs.
    const WebResponse wrongName = Fetch(client, GetParam(), m_server.Url("/ok", "127.0.0.1"), 5);
    EXPECT_FALSE(wrongName.ok);
    EXPECT_FALSE(wrongName.error.empty());
    // The one recorded path belongs to the first request. The second must stop at the handshake
    // and leave no entry.
    EXPECT_EQ(m_server.RequestedPaths().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, CurlWebClientTlsTest, ::testing::Values(Mode::PerFrame, Mode::Blocking),
                         [](const auto& info) { return info.param == Mode::Blocking ? "Blocking" : "PerFrame"; });

}  // namespace
}  // namespace platform::desktop

namespace platform::desktop {
namespace {

TEST(CurlWebClientPostTest, ThePostCarriesItsBodyAndTypeAndGetsTheScriptedReplies) {
    setenv("no_proxy", "*", 1);
    LocalHttpServer server;
    server.Enqueue("/events", {503, "busy", {}, 0ms});
    server.Enqueue("/events", {200, "ok", {}, 0ms});
    server.Start();
    CurlWebClient client;
    const std::string body = std::string("{\"k\": \"") + std::string(70000, 'x') + "\"}";
    std::vector<long> statuses;
    for (int i = 0; i < 3; ++i) {
        bool done = false;
        client.Post(server.Url("/events"), body, "application/json", 10, [&](const WebResponse& r) {
            statuses.push_back(r.status);
            done = true;
        });
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (!done && std::chrono::steady_clock::now() < giveUp) {
            client.Update();
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(statuses, (std::vector<long>{503, 200, 200})) << "the last scripted reply keeps answering";
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body) << "a body larger than one read arrives whole";
}

}  // namespace
}  // namespace platform::desktop
