// The fetch cycle on a scripted SDK: start-up order, the boot waiter's wall-clock time-out, the outcome events
// and issue reports for each way a round can go, and the last good values kept across runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "FirebaseWorld.h"
#include "platform/engine/Application.h"
#include "platform/net/NetworkWaits.h"
#include "tolmo/firebase/FirebaseEventsHandler.h"
#include "tolmo/remoteconfig/RemoteConfig.h"

namespace {

using firebase_testing::FirebaseWorld;
using platform::engine::LogLevel;
using Tolmo::Analytics::AnalyticsType;
using Tolmo::Firebase::FirebaseEventsHandler;

// Each test scripts the fake SDK and the stored values, installs the manager and runs frames so
// that the start-up can proceed. Most then start the boot waiter and move the wall clock by hand,
// since real time plays no part. Where values matter, a FetchedConfig is made inside the world's
// scope before Install and its fields are compared afterwards. The outcome is read from the
// analytics events, the captured log, the SDK's non-fatal reports and the handler's list of
// affected parameters.
struct Item {
    int Level = 0;
    friend bool operator==(const Item&, const Item&) = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both must stay in Item's
// namespace.
void to_json(nlohmann::json& j, const Item& item) {
    j = nlohmann::json{{"level", item.Level}};
}
void from_json(const nlohmann::json& j, Item& item) {
    // at throws when the member is missing, so an entry of the wrong shape is an error rather than
    // an Item with level 0.
    item.Level = j.at("level").get<int>();
}

// Has one field of each declared kind: float, int and JSON. The initial values, 30, 3 and one item
// of level 1, are the authored ones that the tests expect wherever neither a remote nor a stored
// value applies.
class FetchedConfig final : public Tolmo::RemoteConfig::RemoteConfig {
public:
    FetchedConfig() {
        // Ties a remote key to a member; the keys used in the tests' remote and stored maps must
        // match these.
        DeclareRemoteFloatField("interstitial_timeout", &FetchedConfig::m_timeout);
        DeclareRemoteIntField("show_each", &FetchedConfig::m_showEach);
        DeclareRemoteJsonField("items", &FetchedConfig::m_items);
    }
    float m_timeout = 30.f;
    int m_showEach = 3;
    std::vector<Item> m_items{{1}};
};

int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Checks the level of each line while collecting it, so every test that calls this also checks
// that issues are logged as errors.
std::vector<std::string> IssueLines(const platform::engine::CaptureLogSink& logs) {
    std::vector<std::string> lines;
    for (const auto& entry : logs.Entries()) {
        if (entry.message.rfind("[remote_config_issue]: ", 0) == 0) {
            EXPECT_EQ(entry.level, LogLevel::Error);
            lines.push_back(entry.message);
        }
    }
    return lines;
}

// Deep(2) is "[[]]": well-formed JSON at any depth, so a refusal comes from the nesting and not
// from the syntax.
std::string Deep(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(FirebaseFetchTest, StartUpBringsTheSdkUpThenFetchesWithoutCacheAndActivates) {
    FirebaseWorld f;
    f.Install();
    f.world.RunFrames(6);
    // The call list is compared whole, so an extra or repeated call fails just as a wrong order
    // does.
    EXPECT_EQ(f.sdk.calls, (std::vector<std::string>{"dependencies", "app", "token refreshed", "fetch 0", "activate"}));
    EXPECT_EQ(f.sdk.logLevel, platform::sdk::FirebaseLogLevel::Error);
    EXPECT_TRUE(f.sdk.crashlytics);
    EXPECT_TRUE(f.manager->IsReady().Value());
    EXPECT_TRUE(f.manager->IsFetched().Value());
    EXPECT_TRUE(f.manager->IsFetchTried().Value());
    EXPECT_TRUE(f.world.Logs().Contains("Firebase installation token received"));
    EXPECT_FALSE(f.world.Logs().Contains("secret-token-1234")) << "the token is a credential";
    EXPECT_EQ(f.sdk.fetches, 1);
}

// Two ways of getting no answer, a silent fetch and an SDK that cannot start, must look alike to
// the boot: the waiter holds until ten seconds of wall time have passed, then sends a single
// time-out event.
TEST(FirebaseFetchTest, WithoutAnAnswerTheWaiterEndsOnTheWallClockAfterTenSecondsNotOnGameTime) {
    struct Case {
        const char* name;
        // Run before Install, because it changes what the start-up meets.
        std::function<void(FirebaseWorld&)> setUp;
        // Null where no warning is expected.
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"the fetch never answers", [](FirebaseWorld& f) { f.sdk.fetchAnswers = false; }, nullptr},
        {"dependencies are missing",
         [](FirebaseWorld& f) { f.sdk.status = platform::sdk::DependencyStatus::UnavailableMissing; },
         "Could not resolve all Firebase dependencies: UnavailableMissing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirebaseWorld f;
        c.setUp(f);
        f.Install();
        f.world.RunFrames(5);
        auto waiter = f.StartWaiter();
        ASSERT_TRUE(waiter);
        // A minute of game time is nothing to the waiter; 9.9 s of wall time is not yet enough.
        f.world.Advance(60.0);
        f.world.WallClock().AdvanceSeconds(9.9);
        f.world.RunFrames(3);
        EXPECT_FALSE(waiter->IsCompleted());
        EXPECT_EQ(Count(f.EventNames(), "remote_config_timeout"), 0);
        // Brings the wall time to 10 s in all; the frames that follow give the waiter its turn to
        // notice.
        f.world.WallClock().AdvanceSeconds(0.1);
        f.world.RunFrames(2);
        EXPECT_TRUE(waiter->IsCompleted());
        EXPECT_EQ(f.EventNames(), std::vector<std::string>{"remote_config_timeout"});
        if (c.warning) {
            EXPECT_TRUE(f.world.Logs().Contains(LogLevel::Warning, c.warning));
        }
        EXPECT_TRUE(f.sdk.nonFatals.empty()) << "a time-out is no crash report";
        // Later frames and wall time add nothing.
        f.world.WallClock().AdvanceSeconds(20);
        f.world.RunFrames(3);
        EXPECT_EQ(f.EventNames().size(), 1u);
    }
}

// Each row goes through the same steps. It names the remote and stored values, how the SDK
// behaves, the three field values expected and what is reported.
TEST(FirebaseFetchTest, EachRoundEndsInOneOutcomeWithTheFallbacksItTook) {
    struct Case {
        const char* name;
        std::map<std::string, std::string, std::less<>> remote;
        std::map<std::string, std::string> stored;  // last good values from an earlier run
        bool fetchOk;
        platform::sdk::DependencyStatus status;
        float timeout;
        int showEach;
        std::vector<Item> items;
        // "applied" when no stored value had to stand in, even if a bad value was ignored;
        // "received" when one did; "timeout" when the fetch failed or never ran.
        const char* outcome;
        // The keys whose stored value was used, in the order they are reported. A bad value with
        // nothing stored is not listed.
        std::vector<std::string> issueKeys;
    };
    using platform::sdk::DependencyStatus;
    const auto ok = DependencyStatus::Available;
    const std::vector<Case> cases = {
        {"every value parses",
         {{"interstitial_timeout", "12.5"}, {"show_each", "2"}, {"items", R"([{"level": 4}])"}},
         {},
         true,
         ok,
         12.5f,
         2,
         {{4}},
         "remote_config_applied",
         {}},
        {"one good and one bad value: the bad one takes the stored last good value",
         {{"interstitial_timeout", "soon"}, {"show_each", "2"}},
         {{"interstitial_timeout", "7.5"}},
         true,
         ok,
         7.5f,
         2,
         {{1}},
         "remote_config_received",
         {"interstitial_timeout"}},
        {"a bad value without a stored one keeps the authored value silently",
         {{"interstitial_timeout", "soon"}},
         {},
         true,
         ok,
         30.f,
         3,
         {{1}},
         "remote_config_applied",
         {}},
        {"JSON nested deeper than a stored record may be never reaches the field",
         {{"items", Deep(100000)}},
         {{"items", R"([{"level": 9}])"}},
         true,
         ok,
         30.f,
         3,
         {{9}},
         "remote_config_received",
         {"items"}},
        {"JSON of the wrong shape never reaches the field",
         {{"items", R"({"level": 4})"}, {"show_each", "[1]"}},
         {},
         true,
         ok,
         30.f,
         3,
         {{1}},
         "remote_config_applied",
         {}},
        {"a failed fetch applies the stored values and reports a time-out",
         {{"interstitial_timeout", "12.5"}},
         {{"interstitial_timeout", "7.5"}, {"show_each", "5"}},
         false,
         ok,
         7.5f,
         5,
         {{1}},
         "remote_config_timeout",
         {"interstitial_timeout", "show_each"}},
        {"without the SDK the authored values stay and nothing is reported",
         {{"interstitial_timeout", "12.5"}},
         {{"interstitial_timeout", "7.5"}},
         true,
         DependencyStatus::UnavailableDisabled,
         30.f,
         3,
         {{1}},
         "remote_config_timeout",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirebaseWorld f;
        f.sdk.remote = c.remote;
        f.sdk.fetchOk = c.fetchOk;
        f.sdk.status = c.status;
        // With nothing stored the key is left unset, as on a first run.
        if (!c.stored.empty()) {
            nlohmann::json stored(c.stored);
            f.world.Store().SetString("firebase_default_config", stored.dump());
        }
        platform::engine::WorldScope scope(f.world.Engine());
        // Made before Install, so the object already exists when the round's values are applied.
        FetchedConfig config;
        f.Install();
        f.world.RunFrames(6);
        auto waiter = f.StartWaiter();
        // The full wait passes in every case. A round that has already ended must not add a
        // time-out to its outcome, which the single expected event below checks.
        f.world.WallClock().AdvanceSeconds(10);
        f.world.RunFrames(2);
        ASSERT_TRUE(waiter->IsCompleted());
        EXPECT_FLOAT_EQ(config.m_timeout, c.timeout);
        EXPECT_EQ(config.m_showEach, c.showEach);
        EXPECT_EQ(config.m_items, c.items);
        EXPECT_EQ(f.EventNames(), std::vector<std::string>{c.outcome});
        ASSERT_EQ(f.analytics.Events().size(), 1u);
        EXPECT_EQ(f.analytics.Events()[0].Mask, AnalyticsType::AppMetrica);

        std::vector<std::string> reported;
        // This list is reached through the class and not through the world. Rows without issues
        // follow rows with some, so a list left over from an earlier round would show up here.
        for (const auto& p : FirebaseEventsHandler::AffectedParameters()) reported.push_back(p.ParameterName);
        EXPECT_EQ(reported, c.issueKeys);
        const std::vector<std::string> lines = IssueLines(f.world.Logs());
        const bool timedOut = std::string(c.outcome) == "remote_config_timeout";
        // The condition groups as (timed out or has issues) ? 1 : 0. A time-out therefore writes a
        // line even when no stored value was used, as in the last row.
        EXPECT_EQ(lines.size(), timedOut || !c.issueKeys.empty() ? 1u : 0u);
        for (const std::string& key : c.issueKeys) {
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines[0].find("\"parametername\":\"" + key + "\""), std::string::npos) << lines[0];
        }
        // A crash report only for issues of a round that did not time out.
        EXPECT_EQ(f.sdk.nonFatals.size(), !timedOut && !c.issueKeys.empty() ? 1u : 0u);
        if (!f.sdk.nonFatals.empty()) {
            // The crash report carries the same text as the log line.
            EXPECT_EQ(f.sdk.nonFatals[0], lines[0]);
        }
    }
}

// Lower-casing covers the values as well as the names: "Soon" becomes "soon" and the version's
// "RC" becomes "rc". Since the line is compared whole, a change in the order of its members fails
// too.
TEST(FirebaseFetchTest, TheIssueLineIsTheWholeReportInLowerCase) {
    FirebaseWorld f;
    f.sdk.remote = {{"interstitial_timeout", "Soon"}};
    f.world.Store().SetString("firebase_default_config", R"({"interstitial_timeout": "7.5"})");
    platform::engine::WorldScope scope(f.world.Engine());
    platform::engine::Application::SetVersion("1.2.0-RC");
    FetchedConfig config;
    f.Install();
    f.world.RunFrames(6);
    auto waiter = f.StartWaiter();
    // No wall time is needed here: the fetch has already ended, so the waiter completes within
    // these frames.
    f.world.RunFrames(2);
    ASSERT_TRUE(waiter->IsCompleted());
    EXPECT_EQ(IssueLines(f.world.Logs()),
              std::vector<std::string>{
                  R"([remote_config_issue]: {"applicationversion":"1.2.0-rc","affectedparameters":[{"parametername":)"
                  R"("interstitial_timeout","receivedvalue":"soon","appliedvalue":"7.5"}]})"});
}

TEST(FirebaseFetchTest, LastGoodValuesAreTheRawRemoteTextAndOutliveTheRun) {
    std::string stored;
    {
        FirebaseWorld f;
        // The spaces and the trailing zero are there on purpose: a value printed back from the
        // float would be "12.5" and fail the comparison below.
        f.sdk.remote = {{"interstitial_timeout", " 12.50 "}, {"items", R"([{"level":4}])"}};
        platform::engine::WorldScope scope(f.world.Engine());
        FetchedConfig config;
        f.Install();
        f.world.RunFrames(6);
        auto waiter = f.StartWaiter();
        f.world.RunFrames(2);
        // Copied out before the block ends, because the first run's world and its store are
        // destroyed there.
        stored = f.world.Store().GetString("firebase_default_config");
    }
    const auto values = nlohmann::json::parse(stored);
    EXPECT_EQ(values["interstitial_timeout"], " 12.50 ");
    // The list is kept as a string holding JSON text, not as a nested array.
    EXPECT_EQ(values["items"], R"([{"level":4}])");
    EXPECT_FALSE(values.contains("show_each")) << "a key no round filled has no last good value";

    // The next run's service answers nothing: the stored values are applied and listed.
    FirebaseWorld f;
    f.sdk.fetchAnswers = false;
    f.world.Store().SetString("firebase_default_config", stored);
    platform::engine::WorldScope scope(f.world.Engine());
    FetchedConfig config;
    f.Install();
    f.world.RunFrames(6);
    auto waiter = f.StartWaiter();
    f.world.WallClock().AdvanceSeconds(10);
    f.world.RunFrames(2);
    // The padded text " 12.50 " still parses, giving 12.5.
    EXPECT_FLOAT_EQ(config.m_timeout, 12.5f);
    EXPECT_EQ(config.m_items, std::vector<Item>{{4}});
    EXPECT_EQ(f.EventNames(), std::vector<std::string>{"remote_config_timeout"});
    // Both stored keys count as affected, even though no bad value arrived; show_each has nothing
    // stored and is left out.
    EXPECT_EQ(FirebaseEventsHandler::AffectedParameters().size(), 2u);
}

TEST(FirebaseFetchTest, WithRemoteConfigurationOffNothingIsFetchedOrSentButAnalyticsMayFlow) {
    // The false argument turns remote configuration off.
    FirebaseWorld f(false);
    platform::engine::WorldScope scope(f.world.Engine());
    FetchedConfig config;
    f.Install();
    f.world.RunFrames(6);
    EXPECT_FALSE(f.StartWaiter()) << "no step of the boot, so not a frame";
    // An explicit request does not fetch either, as the zero count below shows.
    f.manager->UpdateConfigs(false);
    f.world.RunFrames(2);
    EXPECT_EQ(f.sdk.fetches, 0);
    EXPECT_TRUE(f.EventNames().empty());
    // Readiness depends on the SDK's start-up and not on a fetch, so it turns true with no fetch
    // made.
    EXPECT_TRUE(f.manager->IsReady().Value());
    EXPECT_FLOAT_EQ(config.m_timeout, 30.f);
    EXPECT_FALSE(f.world.Store().HasKey("firebase_default_config"));
}

// No fetch is made, yet it is marked as tried. That mark matters to the boot: the waiter ends
// within two frames, without the wall clock moving at all.
TEST(FirebaseFetchTest, AnAppThatCannotBeHadEndsTheFetchAsTriedAndFailed) {
    FirebaseWorld f;
    f.sdk.appFails = true;
    f.Install();
    f.world.RunFrames(4);
    EXPECT_TRUE(
        f.world.Logs().Contains(LogLevel::Error, "Error occured while try get FirebaseApp. See console for details"));
    EXPECT_FALSE(f.manager->IsReady().Value());
    EXPECT_TRUE(f.manager->IsFetchTried().Value());
    EXPECT_EQ(f.sdk.fetches, 0);
    auto waiter = f.StartWaiter();
    f.world.RunFrames(2);
    EXPECT_TRUE(waiter->IsCompleted());
    EXPECT_EQ(f.EventNames(), std::vector<std::string>{"remote_config_timeout"});
}

}  // namespace

namespace {

// With no frames running, pumping the waits is what moves the start-up on. An answered fetch
// releases the hold during the ten pumps; a silent one keeps it until ten seconds of wall time
// have passed and one more pump has run.
TEST(FirebaseFetchTest, TheStartUpHoldsAHeadlessBootUntilTheFetchEndsOrTheWaitLimit) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the fetch answers" : "the SDK never answers");
        firebase_testing::FirebaseWorld f;
        f.sdk.fetchAnswers = answers;
        f.Install();
        // A single frame leaves the start-up under way, so the hold can be seen before the fetch
        // has ended.
        f.world.RunFrames(1);
        platform::engine::WorldScope scope(f.world.Engine());
        auto& waits = platform::net::NetworkWaits::Current();
        EXPECT_TRUE(waits.IsHolding());
        // What a headless run does while held: pumps, without a frame.
        for (int i = 0; i < 10; ++i) waits.Pump();
        // The hold and the tried flag must be opposites here: the hold ends just when the fetch
        // has been tried.
        EXPECT_EQ(waits.IsHolding(), !answers);
        EXPECT_EQ(f.manager->IsFetchTried().Value(), answers);
        f.world.WallClock().AdvanceSeconds(10);
        waits.Pump();
        EXPECT_FALSE(waits.IsHolding());
    }
    // After the same single frame as above, a world with remote configuration off holds nothing.
    firebase_testing::FirebaseWorld off(false);
    off.Install();
    off.world.RunFrames(1);
    platform::engine::WorldScope scope(off.world.Engine());
    EXPECT_FALSE(platform::net::NetworkWaits::Current().IsHolding()) << "nothing to wait for";
}

}  // namespace
