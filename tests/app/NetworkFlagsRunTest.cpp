// `vaultrun play` with --geo-url, --remote-config and --offline against local servers: the geo lookup's
// retries, remote values changing the game, a file that is not JSON, a source that never answers on a data
// directory with last good values, and the boot's waits never moving the game clock.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Content.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using platform::net::testing::HttpReply;
using platform::net::testing::LocalHttpServer;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::RunVaultrun;
using testing_support::ShellQuote;

// Flags shared by most runs here. The fixed seed makes two runs comparable, and each caller
// appends its own data directory and network flags after a space.
constexpr const char* kRun = "play --headless --autoplay --levels 1 --seed 1";

// Builds an answer with no delay. Tests that need a slow or silent server set delay or neverReply
// on the returned value before handing it to the server.
HttpReply Reply(int status, std::string body) {
    return {status, std::move(body), {}, std::chrono::milliseconds(0)};
}

// Reads one JSON value per line. Blank lines are skipped because json::parse throws on empty text,
// and a malformed line throws too, which fails the test that asked for it.
std::vector<json> Events(const std::filesystem::path& file) {
    std::vector<json> events;
    for (const std::string& line : Lines(ReadFile(file))) {
        if (!line.empty()) events.push_back(json::parse(line));
    }
    return events;
}

// The appmetrica copy of each event, as the service received them.
std::vector<json> Named(const std::vector<json>& events, const std::string& name) {
    // The events are const here, so operator[] cannot add a missing key: each event must have both
    // a name and a service.
    std::vector<json> found;
    for (const json& e : events) {
        if (e["name"] == name && e["service"] == "appmetrica") found.push_back(e);
    }
    return found;
}

// Counts the lines that hold the text anywhere, not just at their start, so a match behind a level
// tag such as "[warning] " counts too. A line with two matches counts once.
size_t LinesStartingWith(const std::string& text, const std::string& prefix) {
    size_t count = 0;
    for (const std::string& line : Lines(text)) count += line.find(prefix) != std::string::npos;
    return count;
}

// The summary without the lines that depend on wall time.
std::string GameSummary(const std::string& out) {
    std::string kept;
    for (const std::string& line : Lines(out)) {
        // The whole line is dropped if "wall" occurs anywhere in it, so a new summary line holding
        // that word would no longer be compared between runs.
        if (line.find("wall") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

class NetworkFlagsRunTest : public ::testing::Test {
protected:
    // A no_proxy of "*" turns proxies off for every host, so a proxy configured on the machine
    // does not come between the game and the local servers. The last argument replaces a value
    // that is already set.
    void SetUp() override { setenv("no_proxy", "*", 1); }
    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }

    // One seeded run with `flag` on its own data directory: the summary without its wall-clock lines and the
    // events AppMetrica received, without the fields that differ between runs.
    struct GameRun {
        std::string summary;
        std::vector<json> stream;
    };
    // The name goes into both the data directory and the events file, so it must differ for each
    // run in a test; a repeated name would start from the earlier run's data.
    GameRun RunWith(const std::string& name, const std::string& flag) {
        const auto run = RunVaultrun(std::string(kRun) + " --data-dir " + Path("d-" + name) + " --events-out " +
                                     Path("e-" + name) + " " + flag);
        // An ASSERT needs a function that returns void, so this is an EXPECT: a failed run is
        // recorded and the caller still gets whatever was read.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        GameRun game{GameSummary(run.out), {}};
        // Each event is taken by value because fields are erased from it below. Erasing a key that
        // an event lacks does nothing, but params itself must be an object.
        for (json e : Events(Path("e-" + name))) {
            if (e["service"] != "appmetrica") continue;
            e["params"].erase("secs_in_game");
            e["params"].erase("appsflyer_device_id");  // a fresh device each run
            game.stream.push_back(e);
        }
        return game;
    }

    testing_support::TempDir dir;
};

TEST_F(NetworkFlagsRunTest, TheGeoLookupIsRetriedThreeTimesAndNeverAskedOffline) {
    const std::string body = R"({"country":"DE","dialogType":"gdpr","minAge":16})";
    LocalHttpServer server;
    // Three failures come before the good answer, so the lookup succeeds only on its last allowed
    // try. The 404 shows that a body of valid JSON does not make up for a failing status.
    server.Enqueue("/geo", Reply(503, "busy"));
    server.Enqueue("/geo", Reply(500, "down"));
    server.Enqueue("/geo", Reply(404, "{}"));
    server.Enqueue("/geo", Reply(200, body));
    server.Start();
    const auto run = RunVaultrun(std::string(kRun) + " --data-dir " + Path("d1") + " --log-out " + Path("log1") +
                                 " --geo-url " + server.Url("/geo"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One first request and three retries make four.
    EXPECT_EQ(server.RequestedPaths().size(), 4u);
    const std::string log = ReadFile(Path("log1"));
    // Just the accepted answer is logged as received; the three failed ones leave no such line.
    EXPECT_EQ(LinesStartingWith(log, "Received: "), 1u) << log.substr(0, 2000);
    EXPECT_NE(log.find("Received: " + body), std::string::npos);

    // A second data directory keeps this run apart from the first one's data. The server still
    // holds a good address, so --offline alone is what stops the request.
    const auto offline =
        RunVaultrun(std::string(kRun) + " --data-dir " + Path("d2") + " --offline --geo-url " + server.Url("/geo"));
    ASSERT_EQ(offline.exitCode, 0) << offline.err;
    EXPECT_NE(offline.out.find("levels: 1 (won 1"), std::string::npos) << offline.out;
    // The server's list still holds the first run's four requests, so one offline request would
    // make it five.
    EXPECT_EQ(server.RequestedPaths().size(), 4u) << "nothing asked offline";
}

// Three runs differ only in how the server answers, and the later two are compared with the first.
// Equal summaries and event streams mean that the time spent waiting did not reach the game.
TEST_F(NetworkFlagsRunTest, TheBootsWaitsOnTheNetworkNeverMoveTheGame) {
    // The same seed and flags give the same game whether the answer comes at once, after three failures or
    // never (the geo lookup's last request times out after 3 s).
    const std::string body = R"({"country":"GB"})";
    LocalHttpServer server;
    server.Handle("/at-once", Reply(200, body));
    // The first three requests fail and the fourth gets the body, so this run ends with the same
    // country as the immediate one, only later.
    for (int i = 0; i < 3; ++i) server.Enqueue("/late", Reply(503, "busy"));
    server.Enqueue("/late", Reply(200, body));
    HttpReply hang = Reply(200, body);
    hang.neverReply = true;
    server.Handle("/never", hang);
    server.Start();
    std::vector<std::string> summaries;
    std::vector<std::vector<json>> streams;
    for (const char* path : {"/at-once", "/late", "/never"}) {
        SCOPED_TRACE(path);
        // Adding 1 skips the leading slash, so "/late" gives the run name "late" and the directory
        // "d-late".
        auto game = RunWith(path + 1, "--geo-url " + server.Url(path));
        summaries.push_back(game.summary);
        streams.push_back(game.stream);
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_EQ(summaries[0], summaries[2]);
    EXPECT_EQ(streams[0], streams[1]);
    EXPECT_EQ(streams[0], streams[2]);
    // Three empty streams would also be equal, so the comparison means something only if events
    // were recorded.
    EXPECT_FALSE(streams[0].empty());
}

// The same idea for remote configuration: a delay of 700 ms must change neither the summary nor
// the events, although these values, unlike the geo answer, are meant to alter the game.
TEST_F(NetworkFlagsRunTest, ARemoteSourceAnsweringAtOnceOrLateGivesTheSameGame) {
    const std::string body = R"({"group_id": "B", "show_multiplier_each_level": "2"})";
    LocalHttpServer server;
    server.Handle("/at-once", Reply(200, body));
    HttpReply late = Reply(200, body);
    late.delay = std::chrono::milliseconds(700);
    server.Handle("/late", late);
    server.Start();
    std::vector<std::string> summaries;
    std::vector<std::vector<json>> streams;
    for (const char* path : {"/at-once", "/late"}) {
        SCOPED_TRACE(path);
        auto game = RunWith(path + 1, "--remote-config " + server.Url(path));
        // Checked in both runs before comparing them. If neither had applied the values, the two
        // would match without showing anything about a late answer.
        ASSERT_EQ(Named(game.stream, "ab_segment").size(), 1u);
        ASSERT_EQ(Named(game.stream, "remote_config_applied").size(), 1u);
        summaries.push_back(game.summary);
        streams.push_back(game.stream);
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_EQ(streams[0], streams[1]);
}

// Three runs in order: one without remote configuration as the baseline, one that applies a remote
// list and stores it, and one on the same data directory whose source never answers.
TEST_F(NetworkFlagsRunTest, RemoteValuesChangeTheGameAndTheLastGoodOnesStandInWhenTheSourceNeverAnswers) {
    const json levels = json::array({
        {{"level_id", "level_03"}, {"repeat_level", true}, {"sublevel_ids", {"level_03"}}},
        {{"level_id", "level_04"}, {"repeat_level", true}, {"sublevel_ids", {"level_04"}}},
    });
    // The level list is dumped to text first and then stored as a string, so the outer document
    // holds JSON inside a JSON string. The stream closes at the end of the statement, before the
    // game reads the file.
    std::ofstream(Path("remote.json")) << json{{"levels_config_list", levels.dump()}, {"group_id", "B"}}.dump();
    // Shared by the next two runs, which carries both the stored values and the player's progress
    // from one to the other.
    const std::string data = Path("data");

    const auto plain = RunVaultrun(std::string(kRun) + " --data-dir " + Path("plain") + " --events-out " + Path("e0"));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const auto plainStarts = Named(Events(Path("e0")), "game_start_level");
    ASSERT_FALSE(plainStarts.empty());
    // The baseline starts on level_01, so level_03 in the next run can only have come from the
    // remote list.
    EXPECT_EQ(plainStarts[0]["params"]["sublevel_id"], "level_01");
    for (const char* name : {"remote_config_applied", "remote_config_received", "remote_config_timeout"}) {
        EXPECT_TRUE(Named(Events(Path("e0")), name).empty()) << name << ": remote configuration is off";
    }

    const auto first = RunVaultrun(std::string(kRun) + " --data-dir " + data + " --events-out " + Path("e1") +
                                   " --remote-config " + Path("remote.json"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto events = Events(Path("e1"));
    const auto starts = Named(events, "game_start_level");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0]["params"]["sublevel_id"], "level_03");
    EXPECT_EQ(Named(events, "remote_config_applied").size(), 1u);
    const auto segments = Named(events, "ab_segment");
    ASSERT_EQ(segments.size(), 1u);
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments. Comparing the whole object also rules out extra parameters.
    EXPECT_EQ(segments[0]["params"], (json{{"segment_name", "B"}}));

    LocalHttpServer server;
    HttpReply hang = Reply(200, "{}");
    hang.neverReply = true;
    server.Handle("/rc", hang);
    server.Start();
    const auto second = RunVaultrun(std::string(kRun) + " --data-dir " + data + " --events-out " + Path("e2") +
                                    " --log-out " + Path("log2") + " --remote-config " + server.Url("/rc"));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // One request only: unlike the geo lookup, a remote source that does not answer is not asked
    // again.
    EXPECT_EQ(server.RequestedPaths().size(), 1u);
    const auto later = Events(Path("e2"));
    // The timeout is reported and nothing counts as applied, even though stored values are in use.
    EXPECT_EQ(Named(later, "remote_config_timeout").size(), 1u);
    EXPECT_TRUE(Named(later, "remote_config_applied").empty());
    const auto laterStarts = Named(later, "game_start_level");
    ASSERT_FALSE(laterStarts.empty());
    // The second level of the stored list, not of the authored one (level_02).
    EXPECT_EQ(laterStarts[0]["params"]["sublevel_id"], "level_04") << "the stored list stands in";
    const std::string log = ReadFile(Path("log2"));
    ASSERT_EQ(LinesStartingWith(log, "[remote_config_issue]: "), 1u);
    EXPECT_NE(log.find(R"("parametername":"levels_config_list","receivedvalue":"")"), std::string::npos) << log;
    // level_03 is in the stored list and is not the level played in this run, so finding it shows
    // that the log carries the list itself.
    EXPECT_NE(log.find("level_03"), std::string::npos);
}

// The list is well formed but its only sub-level does not exist. The fetch still counts as
// applied, the bad entry is logged, and the game plays two authored levels to the end.
TEST_F(NetworkFlagsRunTest, ARemoteLevelListNamingSubLevelsTheGameLacksIsAppliedLoggedAndPlayedPast) {
    const json levels = json::array({{{"level_id", "x"}, {"repeat_level", true}, {"sublevel_ids", {"no_such_level"}}}});
    std::ofstream(Path("remote.json")) << json{{"levels_config_list", levels.dump()}}.dump();
    const auto run = RunVaultrun("play --headless --autoplay --levels 2 --seed 1 --max-frames 20000 --data-dir " +
                                 Path("d") + " --events-out " + Path("e") + " --remote-config " + Path("remote.json"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("levels: 2 (won 2"), std::string::npos) << run.out;
    // Without --log-out these lines are read from stderr. The entry is named once although two
    // levels are played, so the message is not repeated for each level.
    EXPECT_EQ(LinesStartingWith(run.err, R"(entry 0 (level_id "x") names sub-level "no_such_level")"), 1u) << run.err;
    EXPECT_NE(run.err.find("Game state entered: MenuState"), std::string::npos);
    const auto events = Events(Path("e"));
    EXPECT_EQ(Named(events, "remote_config_applied").size(), 1u);
    const auto starts = Named(events, "game_start_level");
    // The exact count guards the index below and shows that neither level was started twice.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0]["params"]["sublevel_id"], "level_01") << "the authored catalogue stands in";
}

// Draws the line between two kinds of failure: a source that exists but gives nothing usable lets
// the game run and exit with 0, while a flag that cannot name a source stops the program with 2.
TEST_F(NetworkFlagsRunTest, AnUnusableSourceIsAFailedFetchAndAMissingFileABadFlag) {
    // The text ends after the colon, so the file exists and passes the flag check but cannot be
    // parsed.
    std::ofstream(Path("broken.json")) << "{\"levels_config_list\": ";
    const auto broken = RunVaultrun(std::string(kRun) + " --data-dir " + Path("d1") + " --events-out " + Path("e1") +
                                    " --remote-config " + Path("broken.json"));
    ASSERT_EQ(broken.exitCode, 0) << broken.err;
    EXPECT_EQ(LinesStartingWith(broken.err, Path("broken.json")), 1u) << broken.err;
    EXPECT_NE(broken.err.find("[warning] Remote config from " + Path("broken.json") + " is not usable: "),
              std::string::npos);
    // A file that cannot be used is reported by the same event as a source that never answers.
    EXPECT_EQ(Named(Events(Path("e1")), "remote_config_timeout").size(), 1u);
    EXPECT_NE(broken.out.find("levels: 1 (won 1"), std::string::npos);

    // Offline, a URL source fails at once: nothing is asked and the run does not wait.
    LocalHttpServer server;
    server.Handle("/rc", Reply(200, "{}"));
    server.Start();
    const auto offline = RunVaultrun(std::string(kRun) + " --data-dir " + Path("d2") + " --offline --events-out " +
                                     Path("e2") + " --remote-config " + server.Url("/rc"));
    ASSERT_EQ(offline.exitCode, 0) << offline.err;
    // The server is running and would answer, so an empty list shows that the request was never
    // sent.
    EXPECT_TRUE(server.RequestedPaths().empty());
    EXPECT_EQ(Named(Events(Path("e2")), "remote_config_timeout").size(), 1u);

    struct Refused {
        std::string flags;
        std::string line;
    };
    // A directory is refused like a missing file although the path exists. The last two addresses
    // have an accepted scheme but no host: one goes straight to the path, the other has only a
    // port.
    const std::vector<Refused> refused = {
        {"--remote-config " + Path("missing.json"), "vaultrun: --remote-config: no file " + Path("missing.json")},
        {"--remote-config " + dir.Path().string(), "vaultrun: --remote-config: no file " + dir.Path().string()},
        {"--geo-url ftp://127.0.0.1/geo", "vaultrun: --geo-url must be an http:// or https:// URL"},
        {"--geo-url http:///geo", "vaultrun: --geo-url names no host"},
        {"--remote-config https://:80/rc", "vaultrun: --remote-config names no host"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.flags);
        const auto run = RunVaultrun(std::string(kRun) + " --data-dir " + Path("d3") + " " + r.flags);
        EXPECT_EQ(run.exitCode, 2);
        // The whole of stderr must equal this one line, so the flag has to be refused before the
        // game logs anything.
        EXPECT_EQ(run.err, r.line + "\n");
    }
}

}  // namespace
