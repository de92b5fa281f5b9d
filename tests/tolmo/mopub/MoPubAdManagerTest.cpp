// The MoPub adapter on a recording SDK: start-up and the China rule, consent, ad units, load spacing and the
// offline loop on unscaled time, the callbacks' mapping, impression revenue and where it is installed.
#include <gtest/gtest.h>

#include <map>

#include "platform/di/SignalBus.h"
#include "platform/engine/Application.h"
#include "platform/net/FakeWebClient.h"
#include "platform/sdk/MoPubSdk.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/base/Command.h"
#include "tolmo/mopub/MoPubAdManager.h"

namespace {

using namespace Tolmo::Ads;
using platform::engine::RuntimePlatform;
using platform::sdk::MoPubBannerPosition;
using Tolmo::Analytics::AnalyticsType;
using Tolmo::Analytics::RecordingAnalytics;

// The ad manager runs against a recorder that turns SDK calls into lines of text, while the test
// plays the SDK's side by invoking the callbacks the manager handed over. The fixture binds the
// recorder, config, analytics, reachability and web client into the container; Start injects and
// initializes the manager, InitializeMoPub asks for the SDK, and SdkInitialized reports it as up,
// which sets off the first loads. From there tests fire callbacks, move time with RunSeconds and
// compare the recorded lines. The order matters: bindings and stored settings go in before Start,
// and counts of later requests begin with cleared calls.
class RecordingMoPubSdk final : public platform::sdk::IMoPubSdk {
public:
    // Keeps the latest set. When a test initializes a fresh manager, callbacks fired afterwards
    // reach that one and not the fixture's.
    void SetCallbacks(platform::sdk::MoPubCallbacks c) override { callbacks = std::move(c); }
    void InitializeSdk(const platform::sdk::MoPubSdkConfiguration& c) override {
        // Copied, so the mediation settings can be examined after the call that passed them has
        // returned.
        configuration = c;
        calls.push_back("init " + c.adUnitId);
    }
    bool IsSdkInitialized() const override { return initialized; }
    void LoadBannerPluginsForAdUnits(const std::vector<std::string>& units) override {
        // Records the first unit; at(0) throws if the manager passes an empty list.
        calls.push_back("banner plugins " + units.at(0));
    }
    void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& units) override {
        calls.push_back("inter plugins " + units.at(0));
    }
    void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& units) override {
        calls.push_back("reward plugins " + units.at(0));
    }
    // Rewarded videos and interstitials share one set of ready units, which works because the
    // configured names differ. Nothing here fills it: a test inserts a unit to make it ready.
    bool HasRewardedVideo(const std::string& unit) const override { return ready.count(unit) > 0; }
    bool IsInterstitialReady(const std::string& unit) const override { return ready.count(unit) > 0; }
    void RequestRewardedVideo(const std::string& unit, const std::string& keywords, double latitude, double longitude,
                              const std::string& customerId) override {
        // The coordinates are cut to int to keep the line short: 99999.0 is written as "99999",
        // where to_string of the double would give "99999.000000".
        calls.push_back("request reward " + unit + " [" + keywords + "] " + std::to_string(int(latitude)) + " " +
                        std::to_string(int(longitude)) + " [" + customerId + "]");
    }
    void RequestInterstitialAd(const std::string& unit, const std::string& keywords) override {
        calls.push_back("request inter " + unit + " [" + keywords + "]");
        // Taken from the unscaled clock, so spacing can be measured while the time scale is
        // changed.
        interRequestTimes.push_back(platform::engine::Time::UnscaledTime());
    }
    // The last argument is left out of the line, and a position other than BottomCenter is written
    // as "top".
    void RequestBanner(const std::string& unit, float width, float height, MoPubBannerPosition position,
                       const std::string&) override {
        calls.push_back("request banner " + unit + " " + std::to_string(int(width)) + "x" +
                        std::to_string(int(height)) +
                        (position == MoPubBannerPosition::BottomCenter ? " bottom" : " top"));
    }
    void ShowRewardedVideo(const std::string& unit) override { calls.push_back("show reward " + unit); }
    void ShowInterstitialAd(const std::string& unit) override { calls.push_back("show inter " + unit); }
    void ShowBanner(const std::string& unit, bool shown) override {
        calls.push_back(std::string(shown ? "show banner " : "hide banner ") + unit);
    }
    void GrantConsent() override { calls.push_back("grant"); }
    void RevokeConsent() override { calls.push_back("revoke"); }

    // Counts lines that begin with the prefix; rfind with position 0 looks nowhere else in the
    // line. "request reward" thus matches "request reward reward-android [] 99999 99999 []", so a
    // test can give as much of a call as it cares about.
    size_t Count(const std::string& prefix) const {
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    platform::sdk::MoPubCallbacks callbacks;
    platform::sdk::MoPubSdkConfiguration configuration;
    bool initialized = false;
    std::set<std::string> ready;
    std::vector<std::string> calls;
    std::vector<double> interRequestTimes;
};

class MoPubAdManagerTest : public ::testing::Test {
protected:
    // The scope takes the world's engine, so world must be declared first.
    MoPubAdManagerTest() : scope(world.Engine()) {
        platform::engine::Application::SetPlatform(RuntimePlatform::Android);
        // The first name of each pair is for Android and the second for iOS. The platform set
        // above is why the tests expect the "-android" names.
        config.m_keys.BannerKey = {"banner-android", "banner-ios"};
        config.m_keys.InterstitialKey = {"inter-android", "inter-ios"};
        config.m_keys.RewardKey = {"reward-android", "reward-ios"};
        config.m_keys.ApplovinSdkKey = {"applovin-android", "applovin-ios"};
        config.m_keys.MintegralAppId = {"mint-id", "mint-id-ios"};
        config.m_keys.MintegralAppKey = {"mint-key", "mint-key-ios"};
        auto& c = world.Container();
        c.Bind<AbstractAdConfig>().FromInstance(config);
        c.Bind<Tolmo::Analytics::IAnalytics>().FromInstance(analytics);
        c.Bind<platform::sdk::IMoPubSdk>().FromInstance(sdk);
        c.Bind<platform::net::IReachability>().FromInstance(reachability);
        c.Bind<platform::net::IWebClient>().FromInstance(web);
        c.BindInstance(geoConfig);
        c.Bind<Tolmo::Privacy::IpApiService>().AsSingle();
    }

    // Geo answer first (when given), then the manager as the container makes it.
    void Start(const char* country = nullptr) {
        auto& c = world.Container();
        if (country) {
            geoConfig.m_url = "http://127.0.0.1/geo";
            web.SetResponse(geoConfig.m_url,
                            platform::net::ScriptedResponse::Ok(std::string("{\"country\": \"") + country + "\"}"));
            c.Resolve<Tolmo::Privacy::IpApiService>().GeoDataRequest({});
            // Delivers the scripted answer now, so the country is known before the manager is
            // made. Without a country no lookup happens and the manager starts with none.
            web.Update();
        }
        manager.Inject(c);
        // InitializeMoPub is left to the test, which can set consent or check calls before the SDK
        // is asked for.
        manager.Initialize();
    }
    void SdkInitialized() {
        // Set before the callback, so a manager that asks IsSdkInitialized while handling it gets
        // true.
        sdk.initialized = true;
        sdk.callbacks.sdkInitialized();
    }
    void RunSeconds(double seconds) {
        world.Advance(seconds);
        // Runs after the whole advance, so a web request sent along the way is served at its end
        // and not at the moment it was made.
        web.Update();
    }

    testing_support::TestWorld world;
    platform::engine::WorldScope scope;
    MoPubAdConfig config;
    Tolmo::Privacy::IpApiConfig geoConfig;
    RecordingAnalytics analytics;
    RecordingMoPubSdk sdk;
    platform::net::SettableReachability reachability{true};
    platform::net::FakeWebClient web;
    // Declared last and so destroyed first, while the config, SDK, analytics and clients bound for
    // it still exist.
    MoPubAdManager manager;
};

TEST_F(MoPubAdManagerTest, StartsTheSdkWithTheRewardedUnitAndTheTwelveNetworksUnlessTheUserIsInChina) {
    struct Case {
        const char* country;
        bool chineseDisabled;
        bool started;
    };
    // The case without a lookup has to come first. The geo service is a single instance in the
    // container, so once "CN" or "DE" is answered later turns of the loop share that service. The
    // four cases show that the SDK is held back when the country is "CN" and the flag is set, and
    // that an unknown country does not hold it back.
    const std::vector<Case> cases = {
        {nullptr, true, true}, {"CN", true, false}, {"CN", false, true}, {"DE", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country ? c.country : "no lookup") + (c.chineseDisabled ? " disabled" : ""));
        sdk.calls.clear();
        MoPubAdManager fresh;
        // Set before the manager is injected and started, so the start-up decision sees this
        // case's flag.
        config.m_isChineseDisabled = c.chineseDisabled;
        auto& container = world.Container();
        if (c.country) {
            geoConfig.m_url = "http://127.0.0.1/geo";
            web.SetResponse(geoConfig.m_url,
                            platform::net::ScriptedResponse::Ok(std::string("{\"country\": \"") + c.country + "\"}"));
            container.Resolve<Tolmo::Privacy::IpApiService>().GeoDataRequest({});
            web.Update();
        }
        fresh.Inject(container);
        fresh.Initialize();
        fresh.InitializeMoPub();
        if (!c.started) {
            // Held back means no SDK call whatever, not even a plugin load, and asking for a
            // rewarded video still gives a plain false.
            EXPECT_TRUE(sdk.calls.empty());
            EXPECT_FALSE(fresh.IsRewardedVideoAvailable());
            continue;
        }
        // The comparison is exact, order included: the rewarded unit goes to init, then plugins
        // load for the interstitial and the rewarded unit. A banner plugin load would fail it.
        EXPECT_EQ(sdk.calls, (std::vector<std::string>{"init reward-android", "inter plugins inter-android",
                                                       "reward plugins reward-android"}));
    }
    // Holds what the last started case, "DE", passed to the SDK.
    const auto& networks = sdk.configuration.mediatedNetworks;
    // An ASSERT, because the lines below index up to element 7.
    ASSERT_EQ(networks.size(), 12u);
    std::vector<std::string> names;
    for (const auto& n : networks) names.push_back(n.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "AdColony", "AppLovin", "Chartboost", "com.mopub.mobileads.FyberAdAdapterConfiguration",
                  "com.mopub.mobileads.InMobiAdapterConfiguration", "IronSource",
                  "com.mopub.mobileads.MintegralAdapterConfiguration", "com.mopub.mobileads.PangleAdapterConfiguration",
                  "Tapjoy", "EngineAds", "Verizon", "Vungle"}));
    // These four positions are the networks listed above by a full adapter class name instead of a
    // short network name.
    for (size_t i : {3u, 4u, 6u, 7u}) EXPECT_TRUE(networks[i].isAdapterClass) << i;
    EXPECT_FALSE(networks[0].isAdapterClass);
    EXPECT_EQ(networks[1].configuration,
              (std::vector<std::pair<std::string, std::string>>{{"sdk_key", "applovin-android"}}));
    EXPECT_EQ(networks[6].configuration,
              (std::vector<std::pair<std::string, std::string>>{{"appId", "mint-id"}, {"appKey", "mint-key"}}));
    EXPECT_FALSE(sdk.configuration.logging);
    EXPECT_TRUE(sdk.configuration.allowLegitimateInterest);
}

TEST_F(MoPubAdManagerTest, TheWaiterAnnouncesTheAdSystemEvenWhenChinaKeepsTheSdkOff) {
    auto& c = world.Container();
    // The factory, the bus and the signal are in place before the waiter is injected, as it may
    // draw on them.
    c.Bind<Tolmo::Boot::ActionCommand::Factory>().AsSingle();
    auto& signals = c.BindSignalBus();
    signals.DeclareSignal<AdsInitedSignal>();
    std::vector<std::string> announced;
    // Subscribed before the command runs, since an announcement made earlier would go unrecorded.
    auto connection =
        signals.Subscribe<AdsInitedSignal>([&](const AdsInitedSignal& s) { announced.push_back(s.AdName); });
    // The China flag stays at its config default here, so the zero "init" count at the end rests
    // on that default too.
    Start("CN");
    // Binds the manager already started by the fixture, so the waiter works with the one that
    // knows the country.
    c.Bind<MoPubAdManager>().FromInstance(manager);
    MoPubWaiter waiter;
    waiter.Inject(c);
    auto command = waiter.GetWaiter();
    command->Execute();
    world.RunFrames(2);
    EXPECT_TRUE(command->IsCompleted());
    // One exact entry: the signal must come once, not merely at least once, although the SDK was
    // not started.
    EXPECT_EQ(announced, std::vector<std::string>{"MoPub"});
    EXPECT_EQ(sdk.Count("init"), 0u);
    EXPECT_EQ(waiter.Order(), -45);
}

TEST_F(MoPubAdManagerTest, ConsentReachesTheSdkOnceItIsUpAndEachChangeAfter) {
    Start();
    manager.OnShareAdsDataValueSet(Tolmo::Analytics::AnalyticsStatus::Disabled);
    // Both counts are unsigned, so a sum of 0 means that neither call was made.
    EXPECT_EQ(sdk.Count("grant") + sdk.Count("revoke"), 0u) << "not before the SDK is up";
    // Replaces the Disabled set above while the SDK is still down. At start-up the latest value is
    // what counts, hence a single grant below.
    manager.OnShareAdsDataValueSet(Tolmo::Analytics::AnalyticsStatus::Enabled);
    manager.InitializeMoPub();
    SdkInitialized();
    EXPECT_EQ(sdk.Count("grant"), 1u);
    // The text is matched as the manager writes it, "grand" included.
    EXPECT_TRUE(world.Logs().Contains("[MOPUB] grand consent"));
    // The loads the start-up asks for: banner, interstitial, rewarded (no location).
    EXPECT_EQ(sdk.Count("request banner banner-android 320x50 bottom"), 1u);
    EXPECT_EQ(sdk.Count("request inter inter-android []"), 1u);
    EXPECT_EQ(sdk.Count("request reward reward-android [] 99999 99999 []"), 1u);
    manager.OnShareAdsDataValueSet(Tolmo::Analytics::AnalyticsStatus::Disabled);
    // Counts over the whole test, so a total of 1 also shows that the Disabled set before start-up
    // was not passed on later.
    EXPECT_EQ(sdk.Count("revoke"), 1u);
    EXPECT_TRUE(world.Logs().Contains("[MOPUB] revoke consent"));
}

TEST_F(MoPubAdManagerTest, TheAdTestScreensUnitsReplaceTheConfiguredOnesEverywhere) {
    // Written to the store before Start, so the unit is there when the manager initializes.
    world.Store().SetString(MoPubAdManager::kTestInterKey, "test-inter");
    Start();
    manager.InitializeMoPub();
    SdkInitialized();
    EXPECT_EQ(sdk.Count("inter plugins test-inter"), 1u);
    EXPECT_EQ(sdk.Count("request inter test-inter"), 1u);
    // The SDK is up and the load was requested, but a request alone does not make an interstitial
    // available; the SDK must call this very unit ready.
    EXPECT_FALSE(manager.IsInterstitialAvailable());
    sdk.ready.insert("test-inter");
    EXPECT_TRUE(manager.IsInterstitialAvailable());
    EXPECT_EQ(sdk.Count("request banner banner-android"), 1u) << "the other units stay";
}

TEST_F(MoPubAdManagerTest, InterstitialLoadsAreSpacedOnUnscaledTime) {
    // At quarter speed 10 unscaled seconds are 2.5 scaled ones, so a wait on the scaled clock
    // would miss the marks checked below.
    platform::engine::Time::SetTimeScale(0.25f);
    Start();
    manager.InitializeMoPub();
    SdkInitialized();
    ASSERT_EQ(sdk.interRequestTimes.size(), 1u);
    const double first = sdk.interRequestTimes[0];
    RunSeconds(3);
    // A dismissed interstitial loads the next: 3 s after the last request it waits the other 7 s.
    sdk.callbacks.interstitialDismissed("inter-android");
    // 3 + 6.9 = 9.9 s since the first request, just short of the 10 s spacing; the next 0.2 s lead
    // to 10.1 s and the request must be out.
    RunSeconds(6.9);
    EXPECT_EQ(sdk.interRequestTimes.size(), 1u);
    RunSeconds(0.2);
    ASSERT_EQ(sdk.interRequestTimes.size(), 2u);
    // The tolerance leaves room for the frame on which the wait ends.
    EXPECT_NEAR(sdk.interRequestTimes[1] - first, 10.0, 0.05);
    // An interstitial that expires unseen is a load failure, retried by the shared rules 5 s later.
    RunSeconds(20);
    sdk.callbacks.interstitialExpired("inter-android");
    RunSeconds(4.9);
    EXPECT_EQ(sdk.interRequestTimes.size(), 2u);
    RunSeconds(0.2);
    EXPECT_EQ(sdk.interRequestTimes.size(), 3u);
    // The load after the dismissal is not counted as a reload attempt; the expiry is.
    EXPECT_EQ(manager.InterstitialReloadAttempts(), 1);
}

TEST_F(MoPubAdManagerTest, OfflineLoadsWaitInTenSecondStepsAndTheProbeGoesThroughTheRunsClient) {
    Start();
    manager.InitializeMoPub();
    SdkInitialized();
    reachability.SetReachable(false);
    // Drops the start-up loads, so that the counts below begin at 0.
    sdk.calls.clear();
    sdk.callbacks.rewardedFailedToLoad("reward-android", "no fill");
    RunSeconds(25);
    EXPECT_EQ(sdk.Count("request reward"), 0u) << "10 s, then offline at 10 s and 20 s";
    reachability.SetReachable(true);
    // Being online again does not cut the current step short. The failure was at 0 s and the
    // network is back at 25 s, so the next check falls at 30 s: none at 29.9 s, one by 30.1 s.
    RunSeconds(4.9);
    EXPECT_EQ(sdk.Count("request reward"), 0u);
    RunSeconds(0.2);
    EXPECT_EQ(sdk.Count("request reward"), 1u);

    // Without reachability the configured probe decides, through the injected client only.
    config.m_internetProbeUrl = "http://127.0.0.1/probe";
    web.SetResponse(config.m_internetProbeUrl, platform::net::ScriptedResponse::Ok("ok"));
    reachability.SetReachable(false);
    sdk.callbacks.rewardedFailedToLoad("reward-android", "no fill");
    RunSeconds(10.1);
    web.Update();
    // A running total: one request from the first half and one let through by the probe's answer.
    EXPECT_EQ(sdk.Count("request reward"), 2u);
    EXPECT_EQ(web.RequestCount(config.m_internetProbeUrl), 1u);
    // Start was called without a country, so there was no geo lookup. The probe is the sole web
    // request of the test, which also shows that the earlier offline steps sent none.
    EXPECT_EQ(web.Requests().size(), 1u);
}

TEST_F(MoPubAdManagerTest, CallbacksMapOntoTheSharedRules) {
    Start();
    manager.InitializeMoPub();
    SdkInitialized();
    std::vector<std::string> events;
    auto a = manager.EventRewardedVideoAvailabilityChanged().Subscribe(
        [&](bool available) { events.push_back(available ? "available" : "unavailable"); });
    auto b = manager.EventInterstitialAdShowFailed().Subscribe([&] { events.push_back("inter show failed"); });
    auto d = manager.EventInterstitialAdLoadFailed().Subscribe([&] { events.push_back("inter load failed"); });
    // Removes the rewarded request made at start-up, so the 1 expected below belongs to the
    // expired video.
    sdk.calls.clear();
    sdk.callbacks.rewardedLoaded("reward-android");
    sdk.callbacks.rewardedExpired("reward-android");
    EXPECT_EQ(sdk.Count("request reward"), 1u) << "an expired video is loaded again";
    sdk.callbacks.interstitialFailed("inter-android", "boom");  // not ready: a failed load
    // Changes how the same callback is read: the unit is now ready, so the failure that follows
    // concerns showing it.
    sdk.ready.insert("inter-android");
    sdk.callbacks.interstitialFailed("inter-android", "boom");  // ready: a failed show
    // Two interstitial failures produce three events, so a callback may raise more than one. The
    // list is compared in order, which makes the sequence part of the check.
    EXPECT_EQ(events, (std::vector<std::string>{"available", "unavailable", "inter show failed", "inter load failed",
                                                "inter show failed"}));
    // The banner is reported as loaded before it is displayed, in the order a real SDK would
    // follow.
    sdk.callbacks.bannerLoaded("banner-android", 50);
    manager.DisplayBanner();
    EXPECT_EQ(sdk.Count("show banner banner-android"), 1u);
    manager.HideBanner();
    EXPECT_EQ(sdk.Count("hide banner banner-android"), 1u);
}

TEST_F(MoPubAdManagerTest, AnImpressionReportsItsRevenueToFirebaseOnly) {
    // InitializeMoPub is not called in this test: Initialize alone is enough for impressions to be
    // handled.
    Start();
    struct Case {
        std::string json;
        std::vector<std::string> events;
        // Null means that no warning is looked for.
        const char* warning;
    };
    // The first event goes out for any text that is not empty, readable or not, and the revenue
    // event needs a full parse. The last case is valid JSON with words where the number belongs,
    // and it is treated like the broken text.
    const std::vector<Case> cases = {
        {R"({"publisher_revenue": 0.0123, "currency": "USD", "adunit_id": "u", "adgroup_priority": 3})",
         {"ad_impression_show_mopub", "mopub_ad_impression"},
         nullptr},
        {"", {}, "impressionData.JsonRepresentation is empty! impressionData=[]"},
        {"{broken",
         {"ad_impression_show_mopub"},
         "moPubImpressionData is NULL! impressionData.JsonRepresentation=[{broken]"},
        {R"({"publisher_revenue": "lots"})",
         {"ad_impression_show_mopub"},
         R"(moPubImpressionData is NULL! impressionData.JsonRepresentation=[{"publisher_revenue": "lots"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        RecordingAnalytics recorder;
        // Rebound before Inject, so the fresh manager reports to this case's recorder and events
        // of earlier cases cannot mix in.
        world.Container().Rebind<Tolmo::Analytics::IAnalytics>().FromInstance(recorder);
        MoPubAdManager fresh;
        fresh.Inject(world.Container());
        fresh.Initialize();
        sdk.callbacks.impressionTracked("u", c.json);
        std::vector<std::string> names;
        for (const auto& e : recorder.Events()) names.push_back(e.Name);
        EXPECT_EQ(names, c.events);
        if (c.warning) {
            // The log is shared by all the cases, but the expected texts differ, so a warning from
            // one case cannot satisfy another.
            EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Warning, c.warning));
        }
        // True for the first case alone, whose two events are then examined.
        if (names.size() == 2) {
            EXPECT_EQ(recorder.Events()[0].Mask, AnalyticsType::Default);
            EXPECT_EQ(std::get<std::string>(*recorder.Events()[0].Find("mopub_json")), c.json);
            const auto& revenue = recorder.Events()[1];
            EXPECT_EQ(revenue.Mask, AnalyticsType::Firebase);
            // std::get throws if the value was stored as another type, so this checks that revenue
            // is sent as a float as well as its amount.
            EXPECT_FLOAT_EQ(std::get<float>(*revenue.Find("value")), 0.0123f);
            EXPECT_EQ(std::get<std::string>(*revenue.Find("currency")), "USD");
            // The two are "value" and "currency"; the unit and priority in the JSON are not
            // carried over.
            EXPECT_EQ(revenue.Parameters.Size(), 2u) << "without the default parameters";
        }
    }
}

TEST(MoPubInstallerTest, OnAPhoneTheAdapterReplacesTheSimulatorElsewhereItStays) {
    for (const auto kind : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer,
                            RuntimePlatform::LinuxEditor}) {
        // A new world for each platform, so bindings made for a phone are not found in the desktop
        // rounds.
        testing_support::TestWorld world;
        platform::engine::WorldScope scope(world.Engine());
        // Has to precede Install, because the installer picks its bindings by platform.
        platform::engine::Application::SetPlatform(kind);
        auto& c = world.Container();
        // Bound first, to give the installer something to replace on a phone and to leave alone
        // elsewhere.
        c.Bind<IAds>().To<NoAds>().AsSingle();
        MoPubInstaller installer;
        c.Install(installer);
        const bool phone = kind == RuntimePlatform::Android || kind == RuntimePlatform::IPhonePlayer;
        // Compares addresses: on all four platforms the container hands out the installer's own
        // config object, not a copy.
        EXPECT_EQ(&c.Resolve<AbstractAdConfig>(), &installer.m_config);
        EXPECT_EQ(c.HasBinding<MoPubAdManager>(), phone);
        EXPECT_EQ(c.HasBinding<MoPubWaiter>(), phone);
        EXPECT_EQ(c.HasBinding<Tolmo::Boot::IWaiter>(), phone);
        if (!phone) {
            // On the desktop platforms the ads service must still be the one bound before the
            // installer ran.
            EXPECT_NE(dynamic_cast<NoAds*>(&c.Resolve<IAds>()), nullptr);
        }
    }
}

}  // namespace
