// The ad manager's shared rules on a test adapter: rewarded bookkeeping in either callback order, the
// interstitial's availability, cooldown and load retries, the banner, the skip switches and the analytics
// event of every advert.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestWorld.h"
#include "tolmo/ads/TestAdManager.h"
#include "tolmo/analytics/RecordingAnalytics.h"

namespace {

using ads_testing::TestAdManager;
using Tolmo::Ads::AbstractAdConfig;
using namespace Tolmo::Analytics;

// Drives an ad manager through a fake SDK and checks what it tells each of its listeners. A test
// asks for an advert, plays the SDK's callbacks by hand, then compares three records: `log` for
// subscribed events and the caller's callbacks, `recorder` for analytics, and the counters in
// `manager` for calls that reached the SDK. Cooldowns and retry delays pass only when a test
// advances `world`. Showing, closing and failing leave state in the manager, so tests that loop
// over cases reset the counters, records or cooldown between rounds.
class AdManagerTest : public ::testing::Test {
protected:
    // The manager is injected before it is initialised, so its settings and analytics are in place
    // when it starts. Listening comes last, so `log` holds nothing raised during Initialize.
    AdManagerTest() {
        auto& c = world.Container();
        c.Bind<AbstractAdConfig>().FromInstance(config);
        c.Bind<IAnalytics>().FromInstance(recorder);
        manager.Inject(c);
        manager.Initialize();
        Listen();
    }

    // Each connection is kept in a member so the subscription lasts as long as the fixture.
    // `connections` is declared last and so destroyed first, before the `log` its handlers write
    // to and the manager it listens to.
    void Listen() {
        connections.push_back(manager.EventRewardedVideoAdStarted().Subscribe([this] { log.push_back("Started"); }));
        connections.push_back(
            manager.EventRewardedVideoAdRequested().Subscribe([this] { log.push_back("Requested"); }));
        connections.push_back(manager.EventRewardedVideoAdRewarded().Subscribe([this] { log.push_back("Rewarded"); }));
        connections.push_back(manager.EventRewardedVideoAdClosed().Subscribe([this] { log.push_back("Closed"); }));
        connections.push_back(manager.EventRewardedVideoAdCanceled().Subscribe([this] { log.push_back("Canceled"); }));
        connections.push_back(
            manager.EventRewardedVideoAdShowFailed().Subscribe([this] { log.push_back("RewardedShowFailed"); }));
        connections.push_back(
            manager.EventInterstitialAdRequested().Subscribe([this] { log.push_back("InterRequested"); }));
        connections.push_back(manager.EventInterstitialAdClosed().Subscribe([this] { log.push_back("InterClosed"); }));
        connections.push_back(
            manager.EventInterstitialAdShowFailed().Subscribe([this] { log.push_back("InterShowFailed"); }));
        connections.push_back(
            manager.EventInterstitialAdLoadFailed().Subscribe([this] { log.push_back("InterLoadFailed"); }));
        connections.push_back(manager.EventBannerAdClicked().Subscribe([this] { log.push_back("BannerClicked"); }));
    }

    // The caller's four callbacks write into `log` as "cb:closed" and so on.
    void RequestRewarded(const std::string& placement = "level_revive") {
        manager.TryShowRewardedVideo([this] { log.push_back("cb:closed"); }, [this] { log.push_back("cb:finished"); },
                                     [this] { log.push_back("cb:success"); },
                                     [this](const std::string& code) { log.push_back("cb:error " + code); }, placement);
    }

    std::string Param(size_t index, const std::string& key) const {
        const ParameterValue* value = recorder.Events().at(index).Find(key);
        return value ? ToString(*value) : "<none>";
    }

    testing_support::TestWorld world;
    AbstractAdConfig config;
    RecordingAnalytics recorder;
    // Declared after the world, settings and recorder, so it is built after them and destroyed
    // before them.
    TestAdManager manager;
    std::vector<std::string> log;
    std::vector<platform::engine::Connection> connections;
};

// The SDK may report the reward before or after the close, and the caller must be paid in both
// orders. With the close first, the manager has already reported a cancel when the reward arrives,
// so the late reward adds a show event after the cancel event. Success and Rewarded come last in
// both paid orders.
TEST_F(AdManagerTest, RewardedVideoInEitherCallbackOrder) {
    struct Case {
        const char* name;
        // The SDK callbacks to play, in order, once the video is open.
        std::vector<const char*> sdk;  // "reward", "close"
        std::vector<std::string> log;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"reward, then close",
         {"reward", "close"},
         {"cb:finished", "cb:closed", "Closed", "cb:success", "Rewarded"},
         {"ad_rewarded_start", "ad_rewarded_show"}},
        {"close, then reward",
         {"close", "reward"},
         {"cb:closed", "Closed", "Canceled", "cb:finished", "cb:success", "Rewarded"},
         {"ad_rewarded_start", "ad_rewarded_cancel", "ad_rewarded_show"}},
        {"closed without a reward",
         {"close"},
         {"cb:closed", "Closed", "Canceled"},
         {"ad_rewarded_start", "ad_rewarded_cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the request, not after it, because the request itself sends
        // ad_rewarded_start, which heads each expected list.
        recorder.Clear();
        RequestRewarded();
        EXPECT_EQ(manager.rewardedShows, 1);
        manager.RewardedVideoAdOpenedEvent();
        // Drops what the request and the opening wrote, so the comparison covers the reward and
        // close callbacks alone.
        log.clear();
        for (const char* step : c.sdk) {
            if (std::string(step) == "reward") {
                manager.RewardedVideoAdRewardedEvent();
            } else {
                manager.RewardedVideoAdClosedEvent();
            }
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(recorder.Names(), c.events);
        // The placement is given once, with the request, and must still be known for the last
        // event. In the "close, then reward" case that is the third event, sent after the close
        // has been handled.
        for (size_t i = 0; i < recorder.Events().size(); ++i) {
            EXPECT_EQ(Param(i, "placement"), "level_revive") << recorder.Events()[i].Name;
            EXPECT_EQ(recorder.Events()[i].Mask, AnalyticsType::Default);
        }
        EXPECT_TRUE(manager.IsInterstitialCooldown()) << "a closed rewarded video starts the cooldown";
        manager.rewardedShows = 0;
    }
}

// The first video's success callback asks for a second one while the manager is still handling the
// first one's close. The second request's callbacks must survive the rest of that handling; if the
// manager wiped its stored callbacks after calling success, the final log would lack the "cb:"
// entries. The first request also passes empty callbacks, which must be tolerated.
TEST_F(AdManagerTest, AVideoAskedForFromTheLastOnesRewardKeepsItsOwnCallbacks) {
    manager.TryShowRewardedVideo(
        {}, {}, [this] { RequestRewarded("second"); }, {}, "first");
    manager.RewardedVideoAdOpenedEvent();
    manager.RewardedVideoAdRewardedEvent();
    manager.RewardedVideoAdClosedEvent();  // pays out: the success callback asks for the next video
    manager.RewardedVideoAdOpenedEvent();
    // Leaves out the entries of the first video and of the second one's start, so what follows
    // belongs to the second video.
    log.clear();
    manager.RewardedVideoAdRewardedEvent();
    manager.RewardedVideoAdClosedEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"cb:finished", "cb:closed", "Closed", "cb:success", "Rewarded"}));
}

// Two ways to fail: the advert is not ready, so the SDK is not asked at all, or the SDK accepts
// the request and then reports a show failure. The first gives the caller code -1 and no start
// event; the second passes on the SDK's own code after a start event.
TEST_F(AdManagerTest, ARewardedVideoThatCannotBeServedReportsItsError) {
    manager.rewardedReady = false;
    std::vector<std::string> order;
    // The filler runs when an event is sent, which makes it a probe for the moment of sending
    // relative to the error callback. It refers to the local `order` and is not removed here, so
    // `order` has to stay in scope for the later sends too.
    recorder.ParametersFiller().Add([&](ParameterTablePtr t) {
        order.push_back("event");
        return t;
    });
    manager.TryShowRewardedVideo(
        {}, {}, {}, [&](const std::string& code) { order.push_back("error " + code); }, "new_shop_item");
    EXPECT_EQ(order, (std::vector<std::string>{"error -1", "event"})) << "the caller hears first";
    ASSERT_EQ(recorder.Names(), std::vector<std::string>{"ad_rewarded_fail"});
    // Analytics gets a readable reason, while the caller got the code -1 for the same failure.
    EXPECT_EQ(Param(0, "fail_reason"), "RewardedVideo is not ready");
    EXPECT_EQ(Param(0, "placement"), "new_shop_item");
    EXPECT_EQ(recorder.Events()[0].Parameters.begin()->first, "fail_reason") << "fail_reason first";
    EXPECT_EQ(manager.rewardedShows, 0);

    manager.rewardedReady = true;
    recorder.Clear();
    log.clear();
    RequestRewarded("random_shop_item");
    manager.RewardedVideoAdShowFailedEvent("42");
    EXPECT_EQ(log, (std::vector<std::string>{"Requested", "cb:error 42", "RewardedShowFailed"}));
    // The start event went out with the request, before the SDK reported the failure, so both are
    // recorded.
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"ad_rewarded_start", "ad_rewarded_fail"}));
    EXPECT_EQ(Param(1, "fail_reason"), "42");
    EXPECT_EQ(Param(1, "placement"), "random_shop_item");
    manager.RewardedVideoAdShowFailedEvent("43");
    EXPECT_EQ(std::count(log.begin(), log.end(), "cb:error 42"), 1) << "the error callback is cleared once called";
}

// A skipped rewarded video pays the caller at once, in the order success, finished, closed, which
// differs from a real video, where success comes last. The exact log also shows that Requested,
// Closed and Rewarded are not raised. A skipped interstitial returns false, as if it had not been
// shown.
TEST_F(AdManagerTest, SkipSwitchesAnswerAtOnceWithoutEvents) {
    manager.SetIsSkipRewardedVideo(true);
    RequestRewarded();
    EXPECT_EQ(log, (std::vector<std::string>{"cb:success", "cb:finished", "cb:closed"}));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Warning, "WARNING: Rewarded ad skipped."));
    manager.SetIsSkipInterstitial(true);
    EXPECT_FALSE(manager.ShowInterstitial("after_result_screen"));
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Warning, "WARNING: Interstitial skipped."));
    EXPECT_TRUE(recorder.Events().empty());
    EXPECT_EQ(manager.rewardedShows + manager.interstitialShows, 0);
}

// The rows fix the order of the checks: cooldown, then readiness, then the no_ads value. In
// cooldown an advert that is not ready sends no fail event, so the cooldown is tested first. With
// adverts bought away, one that is not ready still sends its fail event, so readiness is tested
// before no_ads.
TEST_F(AdManagerTest, InterstitialAvailabilityCooldownAndNoAds) {
    struct Case {
        const char* name;
        bool ready;
        bool cooldown;
        int noAds;
        bool shown;
        std::vector<std::string> events;
        const char* line;  // logged, or null
    };
    const std::vector<Case> cases = {
        {"ready", true, false, 0, true, {"ad_interstitial_start"}, nullptr},
        {"not ready", false, false, 0, false, {"ad_interstitial_fail"}, "!IsInterstitialReady()"},
        {"ready, adverts bought away", true, false, 1, false, {}, nullptr},
        {"not ready, adverts bought away", false, false, 1, false, {"ad_interstitial_fail"}, "!IsInterstitialReady()"},
        {"ready, in cooldown", true, true, 0, false, {}, "Interstitial Cooldown"},
        {"not ready, in cooldown", false, true, 1, false, {}, "Interstitial Cooldown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        // Contains searches all the captured lines, so a line left from an earlier case would
        // satisfy a later one.
        world.Logs().Clear();
        manager.interstitialShows = 0;
        manager.interstitialReady = c.ready;
        world.Store().SetInt("no_ads", c.noAds);
        // Sets the cooldown outright in both branches, because its state carries over from the
        // case before.
        if (c.cooldown) {
            manager.ClearInterstitialTimer();
        } else {
            manager.StopInterstitialCooldown();
        }
        EXPECT_EQ(manager.ShowInterstitial("after_fail_level"), c.shown);
        EXPECT_EQ(manager.interstitialShows, c.shown ? 1 : 0);
        EXPECT_EQ(recorder.Names(), c.events);
        if (c.line) {
            EXPECT_TRUE(world.Logs().Contains(c.line));
        }
        if (!c.events.empty()) {
            EXPECT_EQ(Param(0, "placement"), "after_fail_level");
        }
        if (c.events == std::vector<std::string>{"ad_interstitial_fail"}) {
            EXPECT_EQ(Param(0, "fail_reason"), "Interstitial is not ready");
        }
    }
}

// The cooldown runs from the close, not from the show. Advance runs whole frames, so 29 s leaves
// about a second to go, while the extra sixtieth of a second in the other case takes the clock
// past 30 s whatever the rounding of the frame times.
TEST_F(AdManagerTest, AClosedInterstitialHoldsTheNextOneForTheWholeCooldown) {
    struct Case {
        const char* name;
        double after;
        bool shown;
    };
    // The cooldown is 30 s; it ends on the first frame at or past it.
    for (const Case& c : {Case{"29 s after", 29.0, false}, Case{"30 s and a frame after", 30.0 + 1.0 / 60, true}}) {
        SCOPED_TRACE(c.name);
        // The 29 s round ends with the cooldown still running, which would refuse the next round's
        // first advert.
        manager.StopInterstitialCooldown();
        ASSERT_TRUE(manager.ShowInterstitial("after_result_screen"));
        manager.InterstitialAdClosedEvent();
        world.Logs().Clear();
        world.Advance(c.after);
        EXPECT_EQ(manager.ShowInterstitial("after_result_screen"), c.shown);
        EXPECT_EQ(world.Logs().Contains("Interstitial Cooldown"), !c.shown);
    }

    // Closing again restarts the full period; ClearInterstitialTimer starts it too, it does not clear it.
    manager.StopInterstitialCooldown();
    manager.InterstitialAdClosedEvent();
    world.Advance(20);
    manager.InterstitialAdClosedEvent();
    world.Advance(20);
    EXPECT_FALSE(manager.ShowInterstitial("after_result_screen"))
        << "40 s after the first close, 20 s after the second";
    // Now 30.1 s have passed since the second close, so that cooldown is over. The refusal two
    // lines further down can therefore only come from the new period that ClearInterstitialTimer
    // starts.
    world.Advance(10.1);
    manager.ClearInterstitialTimer();
    EXPECT_FALSE(manager.ShowInterstitial("after_result_screen"));
    manager.StopInterstitialCooldown();
    EXPECT_TRUE(manager.ShowInterstitial("after_result_screen"));
}

// A close and a failed show each send one event and ask the SDK for the next advert, which is why
// the load count goes to 1 and then to 2. The analytics name ad_interstitial_show goes out on the
// close; the call that shows the advert sends ad_interstitial_start.
TEST_F(AdManagerTest, InterstitialCallbacks) {
    ASSERT_TRUE(manager.ShowInterstitial(""));
    log.clear();
    recorder.Clear();
    manager.InterstitialAdClosedEvent();
    EXPECT_EQ(log, std::vector<std::string>{"InterClosed"});
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"ad_interstitial_show"});
    EXPECT_EQ(Param(0, "placement"), "<none>") << "an empty placement is left out";
    EXPECT_EQ(manager.interstitialLoads, 1);

    // The close above started the cooldown, which would make the next show return false.
    manager.StopInterstitialCooldown();
    ASSERT_TRUE(manager.ShowInterstitial("debug_menu"));
    log.clear();
    recorder.Clear();
    manager.InterstitialAdShowFailedEvent("7");
    EXPECT_EQ(log, std::vector<std::string>{"InterShowFailed"});
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"ad_interstitial_fail"});
    EXPECT_EQ(Param(0, "fail_reason"), "7");
    EXPECT_EQ(Param(0, "placement"), "debug_menu");
    EXPECT_EQ(manager.interstitialLoads, 2);
    // Raises the listeners' event directly, without going through the failure handling: the log
    // gains a second InterShowFailed, but no second analytics event follows.
    manager.CallEventInterstitialAdShowFailed();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(recorder.Events().size(), 1u) << "only the event";
}

// Each failure played here schedules one load 5 s later. The clock moves 4.9 s and then 0.2 s, so
// the load must fall between 4.9 and about 5.1 s after the failure. Failures 1 to 100 each earn a
// load; failure 101 logs the limit and earns none.
TEST_F(AdManagerTest, LoadFailuresRetryFiveSecondsApartAHundredTimes) {
    for (int failure = 1; failure <= 101; ++failure) {
        manager.InterstitialAdLoadFailedEvent();
        // The last failure has no retry to wait for, so the checks below would not hold for it.
        if (failure == 101) break;
        world.Advance(4.9);
        ASSERT_EQ(manager.interstitialLoads, failure - 1) << "not before 5 s";
        world.Advance(0.2);
        ASSERT_EQ(manager.interstitialLoads, failure);
        ASSERT_EQ(manager.InterstitialReloadAttempts(), failure);
    }
    EXPECT_TRUE(world.Logs().Contains("Max interstitial reload attempts reached"));
    // Twice the retry delay, enough to show that no load is still pending after the limit.
    world.Advance(10);
    EXPECT_EQ(manager.interstitialLoads, 100);
    EXPECT_EQ(std::count(log.begin(), log.end(), "InterLoadFailed"), 101);
    EXPECT_TRUE(recorder.Events().empty()) << "a load failure sends no event";

    // A loaded advert resets the count of attempts. Without that the next failure would still be
    // over the limit and load 101 would not come.
    manager.InterstitialAdReadyEvent();
    manager.InterstitialAdLoadFailedEvent();
    world.Advance(5.1);
    EXPECT_EQ(manager.interstitialLoads, 101) << "a ready advert re-arms the retries";

    // A second failure while a retry waits replaces it: one load, 5 s after the later failure.
    manager.InterstitialAdLoadFailedEvent();
    world.Advance(3);
    manager.InterstitialAdLoadFailedEvent();
    world.Advance(3);
    // At this point 6 s have passed since the first failure and 3 s since the second, so the first
    // retry would have fired had it not been replaced.
    EXPECT_EQ(manager.interstitialLoads, 101);
    world.Advance(2.1);
    EXPECT_EQ(manager.interstitialLoads, 102);
}

// Here the failure is reported from inside the load call, so the next retry is scheduled while the
// current one is still running. Scheduling must not cut off the new retry along with the old one,
// or the chain would end after one load.
TEST_F(AdManagerTest, ALoadThatFailsWithinTheRetryStillRetriesAHundredTimes) {
    manager.loadsFailAtOnce = true;
    manager.InterstitialAdLoadFailedEvent();
    // The fiftieth load is due at 50 x 5 = 250 s; the extra 0.1 s absorbs frame rounding and is
    // far too short for another load.
    world.Advance(250.1);
    EXPECT_EQ(manager.interstitialLoads, 50) << "one every 5 s";
    // Time enough for 200 more loads at that pace, so the stop at 100 comes from the limit and not
    // from the clock.
    world.Advance(1000);
    EXPECT_EQ(manager.interstitialLoads, 100);
    EXPECT_TRUE(world.Logs().Contains("Max interstitial reload attempts reached"));
}

// DisplayBanner asks for a load while no banner has loaded and shows it once one has. A stored
// no_ads of 1 holds back even a loaded banner: the show count stays at 1. The store is read at the
// time of the call, so the value takes effect without a restart.
TEST_F(AdManagerTest, TheBannerLoadsUntilLoadedAndStaysAwayWithoutAds) {
    manager.DisplayBanner();
    EXPECT_EQ(manager.bannerLoads, 1);
    manager.BannerAdLoadedEvent();
    manager.DisplayBanner();
    EXPECT_EQ(manager.bannerShows, 1);
    world.Store().SetInt("no_ads", 1);
    manager.DisplayBanner();
    EXPECT_EQ(manager.bannerShows, 1);
    EXPECT_EQ(manager.bannerLoads, 2);
    manager.BannerAdClickedEvent();
    EXPECT_EQ(log, std::vector<std::string>{"BannerClicked"});
    manager.BannerAdLoadFailedEvent("no fill");
    ASSERT_EQ(recorder.Names(), std::vector<std::string>{"ad_banner_fail"});
    EXPECT_EQ(Param(0, "fail_reason"), "no fill");
    // A banner has no placement, so the parameter is absent, not empty.
    EXPECT_FALSE(recorder.Events()[0].Find("placement"));
}

// Initialize has run the adapter's hook once. Sharing is on by default and stays on while the
// answer is awaited; Disabled turns it off. Availability of a rewarded video follows the adapter's
// own readiness on each call.
TEST_F(AdManagerTest, ConsentAndHooks) {
    EXPECT_EQ(manager.initialized, 1);
    EXPECT_TRUE(manager.IsShareAdsData());
    manager.OnShareAdsDataValueSet(AnalyticsStatus::Awaiting);
    EXPECT_TRUE(manager.IsShareAdsData());
    manager.OnShareAdsDataValueSet(AnalyticsStatus::Disabled);
    EXPECT_FALSE(manager.IsShareAdsData());
    EXPECT_EQ(manager.SendStatus(), AnalyticsStatus::Disabled);
    EXPECT_TRUE(manager.IsRewardedVideoAvailable());
    manager.rewardedReady = false;
    EXPECT_FALSE(manager.IsRewardedVideoAvailable());
}

}  // namespace
