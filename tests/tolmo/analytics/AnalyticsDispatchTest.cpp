// The dispatcher and the five service managers on recording SDKs: routing by bit, queueing until a
// service is ready, consent, the services' parameter forms, and the start-up components.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/di/SignalBus.h"
#include "platform/sdk/EventsLog.h"
#include "support/TestWorld.h"
#include "tolmo/ads/Ads.h"
#include "tolmo/analytics/AnalyticsManager.h"
#include "tolmo/analytics/FacebookManager.h"
#include "tolmo/analytics/FakeSdks.h"
#include "tolmo/analytics/TolmoAdsAnalytics.h"
#include "tolmo/ua/AppsFlyerManager.h"

namespace {

using namespace Tolmo::Analytics;
using namespace analytics_testing;
namespace sdk = platform::sdk;

// The fakes come first, so they outlive the world whose managers hold them.
class AnalyticsDispatchTest : public ::testing::Test, protected FakeSdks {
protected:
    // Order matters here. The signal and the fake SDKs are bound before any component is injected,
    // and FacebookManager is made and bound before FacebookAnalyticsManager, which can then find
    // it in the container. The step runs the components' start-ups, and `sent` is emptied
    // afterwards so each test begins with a clean record. Facebook and Firebase are still not
    // ready at that point.
    AnalyticsDispatchTest() {
        auto& c = world.Container();
        // Optional, so that firing the signal is allowed while nobody listens, as one of the tests
        // below does.
        c.BindSignalBus().DeclareSignal<Tolmo::Ads::AdsInitedSignal>().OptionalSubscriber();
        BindTo(c);
        c.BindInstance(appsFlyerConfig);
        facebookManager = &Make<FacebookManager>();
        c.Bind<FacebookManager>().FromInstance(*facebookManager);
        Make<AmplitudeAnalyticsManager>();
        Make<AppMetricaAnalyticsManager>();
        Make<AppsflyerAnalyticsManager>();
        Make<FacebookAnalyticsManager>();
        firebaseManager = &Make<FirebaseAnalyticsManager>();
        world.Step();  // first frames: start-ups run
        sent.clear();
    }

    // Injects the component straight after adding it, before a frame has run, because start-up in
    // the first frame needs its dependencies. The reference stays owned by the world's game
    // object.
    template <class T>
    T& Make() {
        T& component = world.Create(T::kTemplateKey).template AddComponent<T>();
        component.Inject(world.Container());
        return component;
    }
    TolmoAdsAnalytics& Dispatcher() { return TolmoAdsAnalytics::Instance(); }

    testing_support::TestWorld world;
    AppsFlyerConfig appsFlyerConfig;
    FacebookManager* facebookManager = nullptr;
    FirebaseAnalyticsManager* firebaseManager = nullptr;
};

// The mask is a set of bits, one for each service. The named value All leaves Facebook out; the
// plain number 31, which is 1 + 2 + 4 + 8 + 16, sets the five low bits and reaches the five
// services.
TEST_F(AnalyticsDispatchTest, EachServiceTakesTheEventsWhoseMaskHoldsItsBit) {
    // Facebook and Firebase are made ready, so every service sends at once.
    facebook.FinishInit(true);
    readiness.ready.SetValue(true);
    // Facebook's start-up writes its own activation entry, which belongs to no case.
    sent.clear();
    struct Case {
        AnalyticsType mask;
        std::vector<std::string> services;
    };
    const std::vector<Case> cases = {
        {AnalyticsType::Default, {"amplitude", "appmetrica"}},
        {AnalyticsType::UA, {"appsflyer", "firebase"}},
        {AnalyticsType::All, {"amplitude", "appmetrica", "appsflyer", "firebase"}},
        {AnalyticsType::Amplitude, {"amplitude"}},
        {AnalyticsType::AppMetrica, {"appmetrica"}},
        {AnalyticsType::Facebook, {"facebook"}},
        {static_cast<AnalyticsType>(31), {"amplitude", "appmetrica", "appsflyer", "facebook", "firebase"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mask));
        sent.clear();
        world.Logs().Clear();
        Dispatcher().CustomEvent("x", nullptr, c.mask, false);
        std::vector<std::string> expected;
        for (const std::string& service : c.services) expected.push_back(service + ":x");
        // The order in which services are reached is not part of the rule. Sorting makes the
        // record comparable with the expected lists, which are written alphabetically.
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, expected);
        for (const std::string& service : c.services) {
            EXPECT_TRUE(world.Logs().Contains("[event_" + service + "] x ()")) << service;
        }
    }
}

// Firebase holds its events until the readiness value turns true, then sends them oldest first
// within that very call, with no frame in between. The queue must end up empty, or a later flush
// would send the events twice.
TEST_F(AnalyticsDispatchTest, FiveEventsBeforeFirebaseIsReadyGoOutInOrderWhenItIs) {
    for (int i = 1; i <= 5; ++i)
        Dispatcher().CustomEvent("e" + std::to_string(i), nullptr, AnalyticsType::Firebase, false);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(firebaseManager->AwaitingAnalyticsEvents().size(), 5u);
    readiness.ready.SetValue(true);
    EXPECT_EQ(sent, (SentLog{"firebase:e1", "firebase:e2", "firebase:e3", "firebase:e4", "firebase:e5"}));
    EXPECT_TRUE(firebaseManager->AwaitingAnalyticsEvents().empty());
    // Collection was switched on exactly once, and not before Firebase was ready.
    EXPECT_EQ(firebase.collection, std::vector<bool>{true});
}

// The late manager has not had its first frame, so it has not subscribed when readiness turns true
// and misses the change. At its start it must look at the current value as well as subscribe;
// otherwise its queued event would wait for a change that has already happened.
TEST_F(AnalyticsDispatchTest, FirebaseReadyBeforeItsFirstFrameSendsWhatQueued) {
    auto& late = world.Create("late").AddComponent<FirebaseAnalyticsManager>();
    late.Inject(world.Container());
    Dispatcher().CustomEvent("early", nullptr, AnalyticsType::Firebase, false);
    readiness.ready.SetValue(true);  // also flushes the fixture's manager, which subscribed
    // Removes the copy of the event sent by the fixture's manager, leaving the late manager's copy
    // to be seen alone.
    sent.clear();
    world.Step();
    EXPECT_EQ(sent, SentLog{"firebase:early"}) << "nothing stays queued for good";
}

// A refusal does three things: it discards what is queued, stops new events from being sent or
// queued, and reaches the service SDKs through their own privacy settings. Going back to Awaiting
// lets new events through but does not bring back the discarded ones.
TEST_F(AnalyticsDispatchTest, ConsentDropsQueuesAndLaterEventsOnly) {
    // Facebook has not started yet, so this event waits in its queue and would go out on start-up
    // if the refusal left it there.
    Dispatcher().CustomEvent("queued", nullptr, AnalyticsType::Facebook, false);
    Dispatcher().OnShareAnalyticsDataValueSet(AnalyticsStatus::Disabled);
    Dispatcher().CustomEvent("dropped", nullptr, AnalyticsType::All, false);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(firebaseManager->AwaitingAnalyticsEvents().empty());
    EXPECT_TRUE(appsFlyer.anonymized);
    // The refusal turns off tracking of the city but leaves IDFV tracking on, so the options are
    // not simply all disabled.
    EXPECT_TRUE(amplitude.trackingOptions.at("disableCity"));
    EXPECT_FALSE(amplitude.trackingOptions.at("disableIDFV"));

    auto& registered = world.Create("later").AddComponent<AppMetricaAnalyticsManager>();
    EXPECT_EQ(registered.SendStatus(), AnalyticsStatus::Disabled) << "a later manager hears the status at once";
    registered.Inject(world.Container());
    EXPECT_EQ(appMetrica.sending.back(), false) << "and passes it to its service when created";

    Dispatcher().OnShareAnalyticsDataValueSet(AnalyticsStatus::Awaiting);
    // Starting Facebook now would flush its queue, so the missing entry proves that the queue was
    // emptied by the refusal.
    facebook.FinishInit(true);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "facebook:queued"), 0) << "the queue went with the refusal";
    Dispatcher().CustomEvent("after", nullptr, AnalyticsType::Default, false);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "amplitude:after"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "appmetrica:after"), 2) << "both AppMetrica managers";
    EXPECT_FALSE(amplitude.trackingOptions.at("disableCity"));
}

// A failed start logs a warning and keeps the queue, so a later attempt can still deliver. On
// success the activation is sent before the queued event.
TEST_F(AnalyticsDispatchTest, FacebookQueuesUntilItsSdkStartsAndKeepsQueueingIfItFails) {
    Dispatcher().CustomEvent("a", nullptr, AnalyticsType::Facebook, false);
    facebook.FinishInit(false);
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Warning, "Failed to Initialize the Facebook SDK"));
    EXPECT_TRUE(sent.empty());
    facebookManager->TryInit();
    facebook.FinishInit(true);
    EXPECT_EQ(sent, (SentLog{"facebook:activate", "facebook:a"}));
    EXPECT_TRUE(facebook.autoLog);
}

// One table holding an int, a float, a text, a flag and an empty value is sent to three different
// parameter forms. AppsFlyer gets strings throughout. Firebase keeps numbers, widened to 64 bits,
// but takes the flag and the empty value as "True" and "NULL". Amplitude keeps the flag and the
// empty value in their own types.
TEST_F(AnalyticsDispatchTest, EachServiceGetsTheParametersInItsOwnForm) {
    // Firebase would otherwise queue the event and its `last` would stay unset.
    readiness.ready.SetValue(true);
    ParameterTable table;
    table.Set("int", 3);
    table.Set("float", 2.5f);
    table.Set("text", std::string("t"));
    table.Set("flag", true);
    table.Set("missing", std::monostate{});
    Dispatcher().CustomEvent("p", &table, AnalyticsType::All, false);
    EXPECT_EQ(
        appsFlyer.last,
        (sdk::StringParameters{{"int", "3"}, {"float", "2.5"}, {"text", "t"}, {"flag", "True"}, {"missing", "NULL"}}));
    EXPECT_EQ(firebase.last, (sdk::FirebaseParameters{{"int", int64_t{3}},
                                                      {"float", 2.5},
                                                      {"text", std::string("t")},
                                                      {"flag", std::string("True")},
                                                      {"missing", std::string("NULL")}}));
    EXPECT_EQ(amplitude.last, (sdk::SdkParameters{{"int", int64_t{3}},
                                                  {"float", 2.5},
                                                  {"text", std::string("t")},
                                                  {"flag", true},
                                                  {"missing", std::monostate{}}}));
}

// Widening 0.1f directly gives about 0.10000000149, which is not equal to the double 0.1. The
// managers must therefore convert through the short decimal form of the float, and these exact
// comparisons fail if a plain cast is used instead.
TEST_F(AnalyticsDispatchTest, AFloatReachesTheServicesAsTheDecimalItStandsFor) {
    readiness.ready.SetValue(true);
    ParameterTable table;
    table.Set("tenth", 0.1f);
    table.Set("whole", 3.0f);
    Dispatcher().CustomEvent("p", &table, AnalyticsType::All, false);
    EXPECT_EQ(amplitude.last, (sdk::SdkParameters{{"tenth", 0.1}, {"whole", 3.0}}));
    EXPECT_EQ(firebase.last, (sdk::FirebaseParameters{{"tenth", 0.1}, {"whole", 3.0}}));
    EXPECT_EQ(appsFlyer.last, (sdk::StringParameters{{"tenth", "0.1"}, {"whole", "3"}}));
    // In the log's form a whole float keeps its ".0" and so still reads as a float, while the
    // AppsFlyer string above is just "3".
    EXPECT_EQ(sdk::EventsLog::FormatParameters(amplitude.last), R"({"tenth": 0.1, "whole": 3.0})");
}

// The merge happens in the dispatcher and writes into the caller's own event object, so the added
// parameter can be read back from it after the call. The mask reaches two services, yet the logged
// line holds the parameter a single time.
TEST_F(AnalyticsDispatchTest, DefaultParametersAreMergedOnceIntoTheCallersEvent) {
    Dispatcher().ParametersFiller().Add([](ParameterTablePtr t) {
        t->Set("session_id", 4);
        return t;
    });
    AnalyticsEvent event("e");
    Dispatcher().CustomEvent(event, AnalyticsType::Default, true);
    EXPECT_EQ(*event.Parameters().Find("session_id"), ParameterValue(4));
    EXPECT_TRUE(world.Logs().Contains("[event_appmetrica] e (\"session_id\": \"4\")"));
}

// The signal carries the name of the ad system, and revenue tracking starts when that name is
// MoPub. The first firing finds no listener and must pass quietly; the second reaches a started
// manager and is ignored because of the name, so the count stays at the two start-up entries.
TEST_F(AnalyticsDispatchTest, AppsFlyerStartsAndTracksAdRevenueOnlyForMoPub) {
    auto& signals = world.Container().Resolve<platform::di::SignalBus>();
    signals.Fire(Tolmo::Ads::AdsInitedSignal{"Other"});
    EXPECT_TRUE(sent.empty());
    // The fixture made no AppsFlyerManager; this one starts on its next frame.
    auto& manager = world.Create("af").AddComponent<AppsFlyerManager>();
    manager.Inject(world.Container());
    world.Step();
    EXPECT_EQ(sent, (SentLog{"appsflyer:init", "appsflyer:start"}));
    EXPECT_TRUE(world.Logs().Contains("AppsFlyer.startSDK"));
    signals.Fire(Tolmo::Ads::AdsInitedSignal{"Other"});
    EXPECT_EQ(sent.size(), 2u);
    signals.Fire(Tolmo::Ads::AdsInitedSignal{"MoPub"});
    EXPECT_EQ(sent.back(), "appsflyer:revenue MoPub");
}

}  // namespace
