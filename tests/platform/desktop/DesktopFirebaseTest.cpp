// The desktop Firebase: what a remote source's answer may hold, and a fetch from a file, a URL and offline.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/desktop/DesktopFirebase.h"
#include "platform/net/FakeWebClient.h"
#include "platform/net/NetworkWaits.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace platform::desktop {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;
using testing_support::TestWorld;

TEST(DesktopFirebaseTest, AnAnswerIsAnObjectOfTextsNumbersAndBooleans) {
    struct Case {
        const char* text;
        bool ok;
        Values values;
        const char* error;
    };
    const std::vector<Case> cases = {
        {R"({"a": "x", "levels": "[1, 2]"})", true, {{"a", "x"}, {"levels", "[1, 2]"}}, ""},
        {R"({"n": 12.5, "i": -3, "b": true, "f": false})",
         true,
         {{"n", "12.5"}, {"i", "-3"}, {"b", "true"}, {"f", "false"}},
         ""},
        {"{}", true, {}, ""},
        {R"({"a": "x", "bad": null})", false, {}, "the value of \"bad\" is not a string, a number or a boolean"},
        {R"({"a": "x", "bad": [1]})", false, {}, "the value of \"bad\" is not a string, a number or a boolean"},
        {R"({"a": {"b": "c"}})", false, {}, "the value of \"a\" is not a string, a number or a boolean"},
        {R"(["a", "b"])", false, {}, "not a JSON object"},
        {R"("text")", false, {}, "not a JSON object"},
        {"not json", false, {}, "parse error"},
        {"", false, {}, "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Values values{{"old", "kept on failure"}};
        std::string error;
        EXPECT_EQ(ParseRemoteValues(c.text, values, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(values, c.values);
        } else {
            EXPECT_EQ(values, (Values{{"old", "kept on failure"}}));
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    Values values;
    std::string error;
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(ParseRemoteValues(deep, values, error));
}

struct Fetch {
    bool answered = false;
    bool ok = false;
};

void Pump(DesktopFirebaseSdk& sdk, net::FakeWebClient* web, int times = 3) {
    for (int i = 0; i < times; ++i) {
        if (web) web->Update();
        sdk.Update();
    }
}

TEST(DesktopFirebaseTest, AFileSourceIsReadAtTheFetchAndActivatedAfter) {
    TestWorld world;
    engine::WorldScope scope(world.Engine());
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "remote.json").string();
    std::ofstream(path) << R"({"interstitial_timeout": 12.5, "group_id": "B"})";
    DesktopFirebaseSdk sdk(path, nullptr, false, 10);
    Fetch fetch;
    sdk.FetchRemoteConfig(0, [&](bool ok) { fetch = {true, ok}; });
    EXPECT_FALSE(fetch.answered) << "answered later, never inside the call";
    Pump(sdk, nullptr);
    EXPECT_TRUE(fetch.ok);
    EXPECT_EQ(sdk.GetRemoteValue("group_id"), "") << "not active before activation";
    bool activated = false;
    sdk.ActivateRemoteConfig([&] { activated = true; });
    Pump(sdk, nullptr);
    EXPECT_TRUE(activated);
    EXPECT_EQ(sdk.GetRemoteValue("interstitial_timeout"), "12.5");
    EXPECT_EQ(sdk.GetRemoteValue("group_id"), "B");

    std::ofstream(path) << "not json";
    DesktopFirebaseSdk broken(path, nullptr, false, 10);
    broken.FetchRemoteConfig(0, [&](bool ok) { fetch = {true, ok}; });
    Pump(broken, nullptr);
    EXPECT_FALSE(fetch.ok);
    EXPECT_TRUE(world.Logs().Contains(engine::LogLevel::Warning, "Remote config from " + path + " is not usable"));
}

TEST(DesktopFirebaseTest, AUrlSourceGoesThroughTheRunsWebClientAndHoldsTheHeadlessBootMeanwhile) {
    struct Case {
        const char* name;
        net::ScriptedResponse response;
        bool offline;
        bool ok;
        size_t requests;
    };
    const std::vector<Case> cases = {
        {"answered", net::ScriptedResponse::Ok(R"({"k": "v"})", 2), false, true, 1},
        {"an HTTP error", net::ScriptedResponse::Http(500, R"({"k": "v"})"), false, false, 1},
        {"a time-out", net::ScriptedResponse::TimeOut(), false, false, 1},
        {"an answer that is no object", net::ScriptedResponse::Ok("[]"), false, false, 1},
        {"offline", net::ScriptedResponse::Ok(R"({"k": "v"})"), true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        engine::WorldScope scope(world.Engine());
        net::FakeWebClient web;
        web.SetResponse("http://127.0.0.1/rc", c.response);
        DesktopFirebaseSdk sdk("http://127.0.0.1/rc", &web, c.offline, 10);
        Fetch fetch;
        sdk.FetchRemoteConfig(0, [&](bool ok) { fetch = {true, ok}; });
        EXPECT_EQ(net::NetworkWaits::Current().IsHolding(), c.requests > 0);
        world.WallClock().AdvanceSeconds(10);
        Pump(sdk, &web, 4);
        EXPECT_TRUE(fetch.answered);
        EXPECT_EQ(fetch.ok, c.ok);
        EXPECT_FALSE(net::NetworkWaits::Current().IsHolding());
        EXPECT_EQ(web.Requests().size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(web.Requests()[0].timeoutSeconds, 10);
        }
    }
}

TEST(DesktopFirebaseTest, AUrlSourcesCredentialsNeverReachALogLine) {
    TestWorld world;
    engine::WorldScope scope(world.Engine());
    net::FakeWebClient web;
    const std::string url = "https://reader:s3cret-pass@127.0.0.1:8443/rc?token=t0ken-value#frag";
    for (const auto& response : {net::ScriptedResponse::Http(503), net::ScriptedResponse::Ok("[]")}) {
        web.SetResponse(url, response);
        DesktopFirebaseSdk sdk(url, &web, false, 10);
        sdk.FetchRemoteConfig(0, [](bool) {});
        Pump(sdk, &web);
    }
    ASSERT_EQ(world.Logs().Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(world.Logs().Contains("Remote config from https://127.0.0.1:8443/rc failed: HTTP 503"));
    EXPECT_TRUE(world.Logs().Contains("Remote config from https://127.0.0.1:8443/rc is not usable: not a JSON object"));
    for (const char* secret : {"s3cret-pass", "reader", "t0ken-value", "frag"}) {
        EXPECT_FALSE(world.Logs().Contains(secret)) << secret;
    }
}

TEST(DesktopFirebaseTest, ANonFatalReportIsOneLogLineOnceCollectionIsOn) {
    TestWorld world;
    engine::WorldScope scope(world.Engine());
    DesktopFirebaseSdk sdk("", nullptr, false, 10);
    sdk.LogNonFatal("before");
    sdk.SetCrashlyticsCollectionEnabled(true);
    sdk.LogNonFatal("[remote_config_issue]: {}");
    size_t lines = 0;
    for (const auto& entry : world.Logs().Entries()) lines += entry.message.find("non-fatal") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(world.Logs().Contains("[crashlytics] non-fatal: [remote_config_issue]: {}"));
}

}  // namespace
}  // namespace platform::desktop
