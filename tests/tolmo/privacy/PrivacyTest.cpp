// The geo lookup (answers, retries, time-outs, unreadable answers, no network) and the tracking request on
// iOS and elsewhere.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/net/FakeWebClient.h"
#include "platform/net/NetworkWaits.h"
#include "platform/sdk/TrackingAuthorizationSdk.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/base/Command.h"
#include "tolmo/privacy/IdfaController.h"
#include "tolmo/privacy/IpApiService.h"

namespace {

using namespace Tolmo::Privacy;
using platform::net::ScriptedResponse;
using testing_support::TestWorld;

// The fake client queues answers and counts requests under this text, and GeoWorld puts the same
// text into the configuration. A lookup meets its scripted answers only while both agree.
constexpr const char* kUrl = "http://127.0.0.1/geo";

// Each row parses one body into an object that already holds a value and then checks the fields
// and the answers derived from them. It covers whole answers, partial ones, fields of the wrong
// type, numbers out of range and bodies that are no JSON object.
TEST(GeoDataTest, TheAnswerDecidesWhichRulesApply) {
    struct Case {
        const char* body;
        // The result expected from FromJson. It is true for any JSON object here, even one whose
        // fields are all unusable, and false for an array or for text that is not JSON.
        bool read;
        const char* country;
        const char* dialog;
        int minAge;
        bool inEu;
        bool inCn;
        bool inCalifornia;
    };
    // A field that is missing or unusable takes its default: none, gdpr or 16. So {"country":
    // "GB"} still gives gdpr and 16, and the number 49 as a country gives none. 99999999999 does
    // not fit a 32-bit int and 18446744073709551615 does not fit a signed 64-bit one, and both
    // fall back to 16 instead of wrapping. CH keeps its own age of 13 and counts as outside the
    // EU.
    const std::vector<Case> cases = {
        {R"({"country": "DE", "dialogType": "gdpr", "minAge": 16})", true, "DE", "gdpr", 16, true, false, false},
        {R"({"country": "GB"})", true, "GB", "gdpr", 16, true, false, false},
        {R"({"country": "CH", "minAge": 13})", true, "CH", "gdpr", 13, false, false, false},
        {R"({"country": "CN"})", true, "CN", "gdpr", 16, false, true, false},
        {R"({"country": "US", "dialogType": "ccpa", "minAge": 13})", true, "US", "ccpa", 13, false, false, true},
        {R"({"country": 49, "dialogType": null, "minAge": "16"})", true, "none", "gdpr", 16, false, false, false},
        {R"({"minAge": 99999999999})", true, "none", "gdpr", 16, false, false, false},
        {R"({"minAge": 18446744073709551615})", true, "none", "gdpr", 16, false, false, false},
        {R"(["DE"])", false, "none", "gdpr", 16, false, false, false},
        {"<html>busy</html>", false, "none", "gdpr", 16, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        GeoData data;
        // A value left from before the call shows that FromJson resets the object. The rows
        // without a usable country, the two failing ones among them, must end at none and not at
        // stale.
        data.Country = "stale";
        EXPECT_EQ(GeoData::FromJson(c.body, data), c.read);
        EXPECT_EQ(data.Country, c.country);
        EXPECT_EQ(data.DialogType, c.dialog);
        EXPECT_EQ(data.MinAge, c.minAge);
        EXPECT_EQ(data.InEu(), c.inEu);
        EXPECT_EQ(data.InCn(), c.inCn);
        EXPECT_EQ(data.InCalifornia(), c.inCalifornia);
        // Parsing alone does not mark the data as initialised, even when it succeeds. Code that
        // calls FromJson has to set the flag itself, as the end of this test does.
        EXPECT_FALSE(data.IsInited);
    }
    // GB is one of the 28 entries and CH is not, as the rows above show. Adding or removing a
    // country changes InEu and has to change this count too.
    EXPECT_EQ(GeoData::EUROPEAN_CONTRIES.size(), 28u);
    GeoData de;
    GeoData::FromJson(R"({"country": "DE"})", de);
    de.IsInited = true;
    EXPECT_EQ(de.ToString(),
              "[PrivacyPoliceGeoData IsInited=True InEu=True InCn=False Country=DE InCalifornia=False DialogType=gdpr "
              "MinAge=16]");
}

// One geo lookup with its surroundings: a container with the service installed, a scripted web
// client and a network switch. A test queues answers on web, calls StartWaiter and then moves the
// clock and the frames until the waiter completes.
class GeoWorld {
public:
    GeoWorld() {
        // The scope lasts to the end of the constructor, so the installation, the resolving of the
        // service and the NetworkWaits::Current() call below all happen inside this world.
        platform::engine::WorldScope scope(world.Engine());
        auto& c = world.Container();
        c.Bind<Tolmo::Boot::ActionCommand::Factory>().AsSingle();
        c.Bind<platform::net::IWebClient>().FromInstance(web);
        c.Bind<platform::net::IReachability>().FromInstance(reachability);
        config.m_url = kUrl;
        c.BindInstance(config);
        IpApiInstaller installer;
        c.Install(installer);
        c.ResolveRoots();
        service = &c.Resolve<IpApiService>();
        // The client's Update hangs on the network waits, so pumping them moves requests on even
        // when no frame runs. The callback captures this, which ties a GeoWorld to the address it
        // was built at.
        pump = platform::net::NetworkWaits::Current().AddPump([this] { web.Update(); });
    }
    // Returns an empty pointer when GetWaiter gives no command, which is the case without an
    // endpoint. Otherwise the command has already been executed, so the lookup is under way when
    // the caller gets it.
    std::shared_ptr<Tolmo::Boot::AbstractCommand> StartWaiter() {
        platform::engine::WorldScope scope(world.Engine());
        auto command = world.Container().Resolve<IpApiWaiter>().GetWaiter();
        if (command) command->Execute();
        return command;
    }
    size_t ReceivedLines() {
        size_t lines = 0;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test, and its bool result adds 0 or 1.
        for (const auto& entry : world.Logs().Entries()) lines += entry.message.rfind("Received: ", 0) == 0;
        return lines;
    }

    // Members are destroyed in reverse order, so the world goes last, after the client, the
    // reachability and the configuration that its container was given.
    TestWorld world;
    platform::net::FakeWebClient web;
    platform::net::SettableReachability reachability{true};
    IpApiConfig config;
    IpApiService* service = nullptr;
    platform::engine::Connection pump;
};

// A failed request is followed by up to three more, so four requests are the most one lookup
// makes. An HTTP error, a refused connection and a time-out all count as failures, while an answer
// that arrives but cannot be read ends the lookup without a retry.
TEST(GeoLookupTest, FailedRequestsAreRetriedThreeTimesThenTheDefaultsGo) {
    const std::string answer = R"({"country": "DE", "dialogType": "gdpr", "minAge": 16})";
    struct Case {
        const char* name;
        std::vector<ScriptedResponse> script;
        size_t requests;
        bool inited;
    };
    // The row of four failures scripts only two responses. The third and fourth requests run past
    // the script and have to fail as well for the row to hold.
    const std::vector<Case> cases = {
        {"answered at once", {ScriptedResponse::Ok(answer)}, 1, true},
        {"three failures then an answer",
         {ScriptedResponse::Http(503), ScriptedResponse::Failure("refused"), ScriptedResponse::TimeOut(),
          ScriptedResponse::Ok(answer)},
         4,
         true},
        {"four failures", {ScriptedResponse::Http(500), ScriptedResponse::TimeOut()}, 4, false},
        {"an answer that is no JSON object ends the lookup", {ScriptedResponse::Ok("[1]")}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeoWorld g;
        for (const auto& response : c.script) g.web.EnqueueResponse(kUrl, response);
        auto waiter = g.StartWaiter();
        ASSERT_TRUE(waiter);
        // Time-outs follow the wall clock, so each round advances it by a second before running
        // frames. Four requests of 3 seconds take 12 seconds at worst, and the limit of 20 rounds
        // leaves room without looping for ever when a lookup hangs.
        for (int i = 0; i < 20 && !waiter->IsCompleted(); ++i) {
            g.world.WallClock().AdvanceSeconds(1);
            g.world.RunFrames(2);
        }
        EXPECT_TRUE(waiter->IsCompleted());
        EXPECT_EQ(g.web.RequestCount(kUrl), c.requests);
        for (const auto& request : g.web.Requests()) EXPECT_EQ(request.timeoutSeconds, 3);
        EXPECT_EQ(g.service->Data().IsInited, c.inited);
        EXPECT_EQ(g.service->Data().Country, c.inited ? "DE" : "none");
        // The line is logged for an accepted answer only. The body [1] does arrive but leaves no
        // such line.
        EXPECT_EQ(g.ReceivedLines(), c.inited ? 1u : 0u);
        if (c.inited) {
            EXPECT_TRUE(g.world.Logs().Contains("Received: " + answer));
        }
        // One lookup ends once: nothing more is asked.
        g.world.WallClock().AdvanceSeconds(10);
        g.world.RunFrames(5);
        EXPECT_EQ(g.web.RequestCount(kUrl), c.requests);
    }
}

TEST(GeoLookupTest, WithoutNetworkOrEndpointNothingIsAsked) {
    {
        GeoWorld g;
        g.reachability.SetReachable(false);
        // With an endpoint but no network there is still a waiter, and it completes within one
        // frame with the defaults in place, so the boot is not held up.
        auto waiter = g.StartWaiter();
        g.world.RunFrames(1);
        EXPECT_TRUE(waiter->IsCompleted());
        EXPECT_EQ(g.web.Requests().size(), 0u);
        EXPECT_FALSE(g.service->Data().IsInited);
        EXPECT_EQ(g.service->Data().DialogType, "gdpr");
    }
    GeoWorld g;
    // The address is cleared after the installer has run, and the lookup must still notice. The
    // endpoint is therefore judged when the waiter is asked for, not at installation.
    g.config.m_url.clear();
    EXPECT_FALSE(g.StartWaiter()) << "no step of the boot without an endpoint";
    EXPECT_EQ(g.web.Requests().size(), 0u);
}

// The lookup must be able to finish by pumping alone, through a time-out and its retry. A run that
// draws no frames relies on IsHolding to know that it has to go on pumping.
TEST(GeoLookupTest, ALookupHoldsTheHeadlessBootUntilItEnds) {
    GeoWorld g;
    g.web.EnqueueResponse(kUrl, ScriptedResponse::TimeOut());
    g.web.EnqueueResponse(kUrl, ScriptedResponse::Ok(R"({"country": "GB"})"));
    auto waiter = g.StartWaiter();
    platform::engine::WorldScope scope(g.world.Engine());
    auto& waits = platform::net::NetworkWaits::Current();
    EXPECT_TRUE(waits.IsHolding());
    // What a headless run does meanwhile: pumping, no frame.
    waits.Pump();
    EXPECT_TRUE(waits.IsHolding());
    // Three seconds is exactly the time-out of a request, so the first one expires here. The two
    // pumps that follow must be enough for the expiry, the retry and its answer.
    g.world.WallClock().AdvanceSeconds(3);
    waits.Pump();
    waits.Pump();
    EXPECT_FALSE(waits.IsHolding());
    EXPECT_EQ(g.service->Data().Country, "GB");
    // The data is already there without a frame, but the waiter's completion is checked only after
    // one has run.
    g.world.RunFrames(1);
    EXPECT_TRUE(waiter->IsCompleted());
}

// Stands in for the system dialog. The status stays empty until a test sets it, which plays a user
// who has not answered yet, and the counter shows how often the dialog was asked for.
class FakeTracking final : public platform::sdk::ITrackingAuthorizationSdk {
public:
    void RequestAuthorization() override { ++requests; }
    std::optional<platform::sdk::TrackingAuthorizationStatus> CompletedStatus() const override { return status; }
    int requests = 0;
    std::optional<platform::sdk::TrackingAuthorizationStatus> status;
};

TEST(TrackingAuthorizationTest, OnIPhoneTheWaiterWaitsForTheOutcomeAndReportsIt) {
    using Status = platform::sdk::TrackingAuthorizationStatus;
    struct Case {
        Status status;
        const char* event;
        const char* line;
    };
    // A null event means that the outcome is logged but nothing is sent. Only the two real
    // decisions, deny and allow, reach analytics.
    const std::vector<Case> cases = {
        {Status::Denied, "popup_idfa_deny", "IDFA AuthorizationStatus: DENIED"},
        {Status::Authorized, "popup_idfa_allow", "IDFA AuthorizationStatus: AUTHORIZED"},
        {Status::Restricted, nullptr, "IDFA AuthorizationStatus: RESTRICTED"},
        {Status::NotDetermined, nullptr, "IDFA AuthorizationStatus: NOT_DETERMINED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TestWorld world;
        platform::engine::WorldScope scope(world.Engine());
        // The platform has to be set before the installer runs, because the installer decides by
        // it whether to bind anything.
        platform::engine::Application::SetPlatform(platform::engine::RuntimePlatform::IPhonePlayer);
        FakeTracking plugin;
        Tolmo::Analytics::RecordingAnalytics analytics;
        auto& container = world.Container();
        container.Bind<Tolmo::Boot::ActionCommand::Factory>().AsSingle();
        container.Bind<Tolmo::Analytics::IAnalytics>().FromInstance(analytics);
        container.Bind<platform::sdk::ITrackingAuthorizationSdk>().FromInstance(plugin);
        IdfaInstaller installer;
        container.Install(installer);
        auto waiter = container.Resolve<IdfaWaiter>().GetWaiter();
        waiter->Execute();
        world.RunFrames(5);
        // After five frames without an outcome there is still one request: the waiter polls the
        // status and does not ask again.
        EXPECT_EQ(plugin.requests, 1);
        EXPECT_FALSE(waiter->IsCompleted()) << "no outcome yet";
        plugin.status = c.status;
        world.RunFrames(3);
        EXPECT_TRUE(waiter->IsCompleted());
        EXPECT_TRUE(world.Logs().Contains(c.line));
        if (c.event) {
            ASSERT_EQ(analytics.Events().size(), 1u);
            EXPECT_EQ(analytics.Events()[0].Name, c.event);
            EXPECT_EQ(analytics.Events()[0].Mask, Tolmo::Analytics::AnalyticsType::Default);
            const auto* type = analytics.Events()[0].Find("popup_type");
            ASSERT_TRUE(type);
            EXPECT_EQ(std::get<std::string>(*type), "native");
        } else {
            EXPECT_TRUE(analytics.Events().empty());
        }
    }
}

// On the other platforms the installer leaves the container empty, so even a lookup of the general
// IWaiter finds nothing and the boot gains no step.
TEST(TrackingAuthorizationTest, ElsewhereNothingIsBoundOrSent) {
    for (const auto platformKind :
         {platform::engine::RuntimePlatform::Android, platform::engine::RuntimePlatform::LinuxPlayer}) {
        TestWorld world;
        platform::engine::WorldScope scope(world.Engine());
        platform::engine::Application::SetPlatform(platformKind);
        IdfaInstaller installer;
        world.Container().Install(installer);
        EXPECT_FALSE(world.Container().HasBinding<IdfaController>());
        EXPECT_FALSE(world.Container().HasBinding<IdfaWaiter>());
        EXPECT_FALSE(world.Container().HasBinding<Tolmo::Boot::IWaiter>());
    }
    // Without a plug-in the request is complete at once, as the dialog is not part of this build.
    TestWorld world;
    platform::engine::WorldScope scope(world.Engine());
    platform::engine::Application::SetPlatform(platform::engine::RuntimePlatform::IPhonePlayer);
    Tolmo::Analytics::RecordingAnalytics analytics;
    // The difference from the iPhone test above is that no ITrackingAuthorizationSdk is bound. The
    // waiter exists all the same, and it completes without sending an event.
    world.Container().Bind<Tolmo::Boot::ActionCommand::Factory>().AsSingle();
    world.Container().Bind<Tolmo::Analytics::IAnalytics>().FromInstance(analytics);
    IdfaInstaller installer;
    world.Container().Install(installer);
    auto waiter = world.Container().Resolve<IdfaWaiter>().GetWaiter();
    waiter->Execute();
    world.RunFrames(2);
    EXPECT_TRUE(waiter->IsCompleted());
    EXPECT_TRUE(analytics.Events().empty());
}

}  // namespace
