// The user-acquisition milestones across launches on the manual wall clock, with local midnight moved by
// the clock's UTC offset.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/engine/Application.h"
#include "support/TestWorld.h"
#include "tolmo/analytics/FakeSdks.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/ua/UAEventsController.h"

namespace {

using namespace Tolmo::Analytics;
using namespace analytics_testing;

// An advert service that shows nothing: its queries answer false and its show calls do nothing,
// not even call back. The first two methods raise the base class's events directly, which is how a
// test tells the controller that an advert was watched.
class ScriptedAds final : public Tolmo::Ads::AdsWithOwnEvents {
public:
    void CloseInterstitial() { m_eventInterstitialAdClosed.Invoke(); }
    void RewardVideo() { m_eventRewardedVideoAdRewarded.Invoke(); }
    bool IsSkipRewardedVideo() const override { return false; }
    void SetIsSkipRewardedVideo(bool) override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    bool IsSkipInterstitial() const override { return false; }
    void SetIsSkipInterstitial(bool) override {}
    bool IsInterstitialAvailable() const override { return false; }
    void TryShowRewardedVideo(Tolmo::Ads::Action, Tolmo::Ads::Action, Tolmo::Ads::Action, Tolmo::Ads::ErrorAction,
                              const std::string&) override {}
    bool ShowInterstitial(const std::string& = {}) override { return false; }
    void DisplayBanner() override {}
    void HideBanner() override {}
    void ClearInterstitialTimer() override {}
    void StopInterstitialCooldown() override {}
    void OnShareAdsDataValueSet(AnalyticsStatus) override {}
};

class ScriptedReferrer final : public platform::sdk::IInstallReferrerBridge {
public:
    // Calls back before returning, with whatever `answer` holds at that moment, so a test sets
    // `answer` before Launch. The empty optional stands for no referrer.
    void GetAttributionDetails(std::function<void(std::optional<std::string>)> callback) override { callback(answer); }
    std::optional<std::string> answer;
};

class UAEventsTest : public ::testing::Test {
protected:
    UAEventsTest() {
        // The bindings are made once per test and shared by all its launches; only the controller
        // is new each time.
        auto& c = world.Container();
        c.Bind<Tolmo::Data::IStorage>().FromInstance(storage);
        c.Bind<Tolmo::Ads::IAds>().FromInstance(ads);
        c.Bind<IAnalytics>().FromInstance(recorder);
        c.Bind<platform::sdk::IAppsFlyerSdk>().FromInstance(appsFlyer);
        c.Bind<platform::sdk::IInstallReferrerBridge>().FromInstance(referrer);
    }
    // A new start of the application on the same store; the previous one is disposed.
    UAEventsController& Launch() {
        // The old controller is disposed before the recorder is cleared, so after Launch the
        // recorder holds only what the new start sent. The old object itself is destroyed a little
        // later, when the pointer is reassigned.
        if (controller) controller->Dispose();
        recorder.Clear();
        controller = std::make_unique<UAEventsController>();
        controller->Inject(world.Container());
        controller->Initialize();
        controller->Init();
        return *controller;
    }
    // Takes fractions and negative values: 1.0 / 60 is one minute, and a negative number turns the
    // clock back.
    void Hours(double hours) { world.WallClock().AdvanceSeconds(hours * 3600); }

    testing_support::TestWorld world;
    // Declaration order matters here: the storage is built on the world's store and the AppsFlyer
    // fake on the log above it. The controller comes last so that it is destroyed before
    // everything it was injected with.
    Tolmo::Data::Storage storage{world.Store()};
    ScriptedAds ads;
    RecordingAnalytics recorder;
    SentLog sent;
    FakeAppsFlyer appsFlyer{sent};
    ScriptedReferrer referrer;
    std::unique_ptr<UAEventsController> controller;
};

TEST_F(UAEventsTest, TheFirstLaunch) {
    referrer.answer = R"({"referrer":"store"})";
    Launch();
    EXPECT_EQ(recorder.Names(),
              (std::vector<std::string>{"bi_install", "bi_install_aso", "sessions_start_1", "day_1_session"}));
    // Events are read by position, which relies on the order of names checked just above.
    const RecordedEvent& install = recorder.Events()[0];
    EXPECT_EQ(install.Mask, AnalyticsType::Default);
    EXPECT_EQ(*install.Find("appsflyer_device_id"), ParameterValue(std::string("af-device")));
    const RecordedEvent& aso = recorder.Events()[1];
    EXPECT_EQ(aso.Mask, AnalyticsType::Amplitude);
    EXPECT_EQ(*aso.Find("store_ad_json"), ParameterValue(std::string(R"({"referrer":"store"})")));
    EXPECT_EQ(recorder.Events()[2].Mask, AnalyticsType::UA);
    EXPECT_TRUE(recorder.Events()[2].Parameters.Empty()) << "no default parameters";
    EXPECT_TRUE(world.Store().HasKey("AnalyticsData"));
}

TEST_F(UAEventsTest, WithoutAReferrerTheAttributionEventIsNotSent) {
    Launch();
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"bi_install", "sessions_start_1", "day_1_session"}));
}

TEST_F(UAEventsTest, SessionsAndDaysAcrossLaunches) {
    // The clock starts at 00:00 UTC, two hours east: 02:00 local.
    world.WallClock().SetUtcOffsetMinutes(120);
    // The six launches fall at 02:00, 03:00, 04:00, 05:00, 23:59 and 00:01 local time. The third
    // and the fifth reach a session milestone. The sixth is at 22:01 UTC, still the same UTC date,
    // so its day event shows that the local date decides. Only 22 h 1 min have passed since the
    // install, so no retention event comes with it.
    Launch();
    Hours(1);
    Launch();
    EXPECT_TRUE(recorder.Names().empty()) << "the second launch on the same day";
    Hours(1);
    Launch();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"sessions_start_3"});
    Hours(1);
    Launch();
    EXPECT_TRUE(recorder.Names().empty()) << "the fourth on the same day";
    // 21:59 UTC is 23:59 local; two minutes later the local date turned.
    Hours(21 + 59.0 / 60 - 3);
    Launch();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"sessions_start_5"});
    Hours(2.0 / 60);
    Launch();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"day_1_session"}) << "local midnight passed";
}

TEST_F(UAEventsTest, AReturnAYearLaterToTheDayIsANewDay) {
    Launch();
    Hours(365 * 24);  // 2026 has 365 days: the same day of the year
    Launch();
    // The day event must come although the day of the year is the same, so the year has to count
    // in the comparison. Retention is sent at launch too, as far more than 24 hours have passed.
    // This is only the second session, which is no milestone.
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"day_1_session", "day_1_retention"}));
}

TEST_F(UAEventsTest, MissedSessionMilestonesAreSentTogetherInOrder) {
    Launch();
    // Puts the record in a state where nine sessions were counted but only the first was reported.
    // The next launch makes it ten, so the milestones above 1 and up to 10 are all due: 3, 5 and
    // 10.
    controller->Data().m_sessionsCount = 9;
    controller->Data().m_loggedSession = 1;
    storage.Save(*controller, "AnalyticsData");
    Launch();
    EXPECT_EQ(recorder.Names(),
              (std::vector<std::string>{"sessions_start_3", "sessions_start_5", "sessions_start_10"}));
}

TEST_F(UAEventsTest, DayOneRetentionOnResume) {
    struct Case {
        const char* name;
        double hours;
        bool sent;
    };
    for (const Case& c : {Case{"23 h 59", 23 + 59.0 / 60, false}, Case{"24 h 01", 24 + 1.0 / 60, true}}) {
        SCOPED_TRACE(c.name);
        // Wiping the store makes the launch of each case a first launch, so the hours are counted
        // from an install made in that case.
        world.Store().DeleteAll();
        Launch();
        recorder.Clear();
        Hours(c.hours);
        // Pausing and then unpausing is what makes a resume. At 23 h 59 min nothing is due; at 24
        // h 1 min the retention event comes alone, without a day_1_session.
        platform::engine::Application::SetPaused(true);
        platform::engine::Application::SetPaused(false);
        EXPECT_EQ(recorder.Names(), c.sent ? std::vector<std::string>{"day_1_retention"} : std::vector<std::string>{});
        platform::engine::Application::SetPaused(true);
        platform::engine::Application::SetPaused(false);
        EXPECT_EQ(recorder.Names().size(), c.sent ? 1u : 0u) << "once";
        // Turns the clock back so that the next case starts from the same time of day.
        Hours(-c.hours);
    }
}

TEST_F(UAEventsTest, WatchedAdvertsAndFinishedLevels) {
    Launch();
    recorder.Clear();
    // Five interstitials and four rewarded videos make nine, one short of the milestone; the next
    // rewarded video is the tenth.
    for (int i = 0; i < 5; ++i) ads.CloseInterstitial();
    for (int i = 0; i < 4; ++i) ads.RewardVideo();
    EXPECT_TRUE(recorder.Names().empty());
    ads.RewardVideo();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"ad_performed_inter_10"}) << "both kinds count";

    recorder.Clear();
    controller->OnLevelComplete(3);
    // Level 1 had not been reported yet, so finishing level 3 sends it as well, lowest first.
    // Finishing 7 afterwards adds only its own event.
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"level_1_finished", "level_3_finished"}));
    recorder.Clear();
    controller->OnLevelComplete(7);
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"level_7_finished"});
    controller->OnLevelComplete(7);
    // The recorder was not cleared after the first 7, so a size of one means the repeat sent
    // nothing.
    EXPECT_EQ(recorder.Names().size(), 1u);
}

TEST_F(UAEventsTest, OtherEventsCarryTheSessionCount) {
    Launch();
    Launch();
    recorder.Clear();
    recorder.CustomEvent("game_start_level", nullptr, AnalyticsType::Default, true);
    // Two launches on one store make this session 2. The event was sent without parameters, so the
    // id was added on the way by the controller.
    EXPECT_EQ(*recorder.Events()[0].Find("session_id"), ParameterValue(2));
    controller->Dispose();
    recorder.CustomEvent("after", nullptr, AnalyticsType::Default, true);
    EXPECT_FALSE(recorder.Events()[1].Find("session_id")) << "disposed: the filler is gone";
    controller.reset();
}

}  // namespace
