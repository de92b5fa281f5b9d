// `vaultrun play` with the analytics flags: two autoplay runs on one data directory against a local
// collector that refuses the first three posts, the events logs they write, and the flags it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/Content.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::ReadFile;
using testing_support::RunVaultrun;

// Parses a log that holds one JSON document to a line. Empty lines are skipped, and empty text
// gives an empty list. json::parse throws on a line cut short, so a half-written record fails the
// test instead of being passed over.
std::vector<json> Lines(const std::string& text) {
    std::vector<json> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(json::parse(line));
    }
    return lines;
}

// Both runs write their own events file but share one data directory, so what the first run could
// not deliver is there for the second. The ids in the two files are then compared with those in
// the posts answered with 200. Both sides are sets: each id must arrive at least once, in whatever
// order.
TEST(AnalyticsRunTest, EveryLoggedAmplitudeEventReachesTheCollectorAcrossAnOutageAndARestart) {
    // Keeps proxy settings of the machine from catching the requests to the local collector. It
    // has to be set before the runs, which inherit this process's environment.
    setenv("no_proxy", "*", 1);
    platform::net::testing::LocalHttpServer collector;
    // Three refusals: the first run's exit tries twice, a second apart, and the second run's exit once more.
    for (int i = 0; i < 3; ++i) collector.Enqueue("/events", {503, "busy", {}, std::chrono::milliseconds(0)});
    // Queued behind the three 503 replies, so the fourth post is the first one accepted.
    collector.Enqueue("/events", {200, "{}", {}, std::chrono::milliseconds(0)});
    collector.Start();
    testing_support::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    // An unusual text, so a match in a log can only be the key itself and not some other word.
    const std::string key = "K-never-logged-7f3a";
    std::vector<json> logged;
    std::string firstSummary;
    std::vector<json> firstLines;
    for (const char* run : {"1", "2"}) {
        SCOPED_TRACE(run);
        const std::string events = (dir.Path() / (std::string("F") + run)).string();
        const std::string log = (dir.Path() / (std::string("L") + run)).string();
        const auto outcome = RunVaultrun("play --headless --autoplay --levels 2 --data-dir " + data + " --events-out " +
                                         events + " --log-out " + log + " --analytics-url " + collector.Url("/events") +
                                         " --analytics-key " + key);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const std::string logText = ReadFile(log);
        EXPECT_EQ(logText.find(key), std::string::npos) << "the key reaches no log line";
        EXPECT_EQ(outcome.err.find(key), std::string::npos);
        EXPECT_NE(logText.find("[event_appmetrica]"), std::string::npos);
        EXPECT_NE(logText.find("[event_amplitude]"), std::string::npos);
        const std::vector<json> lines = Lines(ReadFile(events));
        for (const json& line : lines) {
            // Only these events are expected in the posts; the other services' lines serve for the
            // summary check alone.
            if (line["service"] == "amplitude") logged.push_back(line);
        }
        // An empty list marks the first pass, so the second run does not replace the lines and
        // summary kept here.
        if (firstLines.empty()) {
            firstLines = lines;
            firstSummary = outcome.out;
        }
    }

    // The first run's summary counts what its log holds, per service.
    std::map<std::string, int> perService;
    for (const json& line : firstLines) ++perService[line["service"].get<std::string>()];
    for (const char* service : {"amplitude", "appmetrica", "appsflyer", "facebook", "firebase"}) {
        // The map's operator[] gives 0 for a service without lines, so the summary must name that
        // service with a 0 too.
        EXPECT_NE(firstSummary.find(std::string(" ") + service + " " + std::to_string(perService[service])),
                  std::string::npos)
            << service << " in\n"
            << firstSummary;
    }
    // Without this, a log with no events and a summary full of zeros would agree.
    EXPECT_GT(perService["appmetrica"], 0);

    std::set<std::string> loggedIds;
    for (const json& line : logged) loggedIds.insert(line["id"].get<std::string>());
    EXPECT_EQ(loggedIds.size(), logged.size()) << "ids are unique";
    std::set<std::string> accepted;
    int refused = 0;
    for (const auto& request : collector.Requests()) {
        // A refused post is counted but its events are not, since they were not taken and have to
        // come again in a later post.
        if (request.status != 200) {
            ++refused;
            continue;
        }
        const json body = json::parse(request.body);
        EXPECT_EQ(body["key"], key);
        for (const json& event : body["events"]) accepted.insert(event["id"].get<std::string>());
    }
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(accepted, loggedIds) << "none missing, none extra";
}

// Each case must end with exit code 2 and exactly one line on standard error that contains the
// given fragment. The flags are passed as a list because an empty value must stay an argument of
// its own, which text split at blanks would lose.
TEST(AnalyticsRunTest, BadAnalyticsFlagsEndTheRunWithOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"a URL without a key", {"--analytics-url", "http://127.0.0.1:1/events"}, "go together"},
        {"a key without a URL", {"--analytics-key", "K"}, "go together"},
        {"not http", {"--analytics-url", "ftp://127.0.0.1/events", "--analytics-key", "K"}, "http:// or https://"},
        {"no host", {"--analytics-url", "http:///events", "--analytics-key", "K"}, "host"},
        {"no host, only a port", {"--analytics-url", "https://:8080/events", "--analytics-key", "K"}, "host"},
        {"only the scheme", {"--analytics-url", "http://", "--analytics-key", "K"}, "host"},
        {"an empty URL alone", {"--analytics-url", ""}, "--analytics-url"},
        {"an empty key", {"--analytics-url", "http://127.0.0.1:1/events", "--analytics-key", ""}, "--analytics-key"},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One frame is the limit, so a run that wrongly accepts its flags still ends.
        std::vector<std::string> args = {"play", "--headless", "--max-frames",
                                         "1",    "--data-dir", (dir.Path() / "data").string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto outcome = RunVaultrun(args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find(c.line), std::string::npos) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

}  // namespace
