// What every caller of analytics and ads gets: the recording analytics service behind the analytics proxy
// (the sending contract of the default-parameter chain) and the ads facade's rewarded-video guard.
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "tolmo/ads/TolmoAdsProxy.h"
#include "tolmo/analytics/RecordingAnalytics.h"
#include "tolmo/flow/FlowFixture.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/ui/UiFixture.h"
#include "tolmo/ui/messageboards/Popups.h"

namespace {

using namespace Tolmo::Analytics;
using Tolmo::Ads::TolmoAdsProxy;

// Checks two things callers depend on: how an analytics event gets its parameters, and when a
// rewarded video request is let through. In the first part a table passes from filler to filler,
// each returning the table for the next, and the recorder keeps the resulting event for lookup. In
// the second part requests go to the proxy, which either forwards them to the fake ads or answers
// with an error code. The tests then end a forwarded video by firing the fake's stored callbacks
// by hand, and move world time to cross the half-second limit.
ParametersFillerFn Setting(std::string key, ParameterValue value) {
    return [key, value](ParameterTablePtr table) {
        if (!table) table = std::make_shared<ParameterTable>();
        table->Set(key, value);
        return table;
    };
}

TEST(RecordingAnalyticsTest, RunsTheFillerChainInOrderFromAnEmptyTable) {
    testing_support::TestWorld world;
    RecordingAnalytics recorder;
    std::vector<RecordedEvent> sunk;
    recorder.SetSink([&](const RecordedEvent& e) { sunk.push_back(e); });
    bool firstGotTable = false;
    // Wraps a setting filler so the table can be inspected before anything is written to it; an
    // absent table and a filled one both leave the flag false.
    recorder.ParametersFiller().Add([&](ParameterTablePtr table) {
        firstGotTable = table && table->Empty();
        return Setting("k", 1)(table);
    });
    // Writes the same key as the first filler, so k goes from 1 to 2 and the recorded 2 shows the
    // order of the chain.
    recorder.ParametersFiller().Add(Setting("k", 2));

    ParameterTable own;
    own.Set("own", std::string("x"));
    recorder.CustomEvent("named", &own, AnalyticsType::All, true);
    EXPECT_TRUE(firstGotTable);
    ASSERT_EQ(recorder.Events().size(), 1u);
    EXPECT_EQ(*recorder.Events()[0].Find("k"), ParameterValue(2)) << "the later filler wins";
    EXPECT_EQ(*recorder.Events()[0].Find("own"), ParameterValue(std::string("x")));
    EXPECT_FALSE(own.Contains("k")) << "the name form sends a copy";
    // The type named All, as sent here, covers Appsflyer but not Facebook, so it must not be read
    // as literally every service.
    EXPECT_TRUE(recorder.Events()[0].ReachesService(AnalyticsType::Appsflyer));
    EXPECT_FALSE(recorder.Events()[0].ReachesService(AnalyticsType::Facebook));

    // Both fillers are still registered, yet k is missing from this event: passing false as the
    // last argument leaves the chain out.
    recorder.CustomEvent("plain", nullptr, AnalyticsType::Default, false);
    EXPECT_TRUE(recorder.Events()[1].Parameters.Empty());

    // Added third, it throws away the table in which the earlier fillers had set k to 2, so even
    // their values are lost.
    recorder.ParametersFiller().Add([](ParameterTablePtr) { return ParameterTablePtr(); });
    AnalyticsEvent event("event_form");
    recorder.CustomEvent(event, AnalyticsType::Default, true);
    EXPECT_TRUE(recorder.Events()[2].Parameters.Empty()) << "a chain that ends in nothing adds nothing";
    EXPECT_EQ(sunk.size(), 3u);
}

// With the interface installed: a refusal for want of a video shows the notification pop-up.
class AdsProxyTest : public ui_testing::UiFixture {
protected:
    AdsProxyTest() {
        // Both bindings are made before the proxy is given the container, so it can find them
        // whenever it resolves them.
        world.Container().Bind<IAnalytics>().FromInstance(recorder);
        Tolmo::Modules::MetaCoreInstaller::BindNotificationPresenter(world.Container());
        proxy = std::make_unique<TolmoAdsProxy>(ads, world.Container());
    }
    // The third callback marks the reward and the fourth collects refusal codes. Both arguments
    // are captured by reference, so the caller's locals must outlive any callback it fires later
    // through the fake.
    void Request(std::vector<std::string>& errors, bool& rewarded) {
        proxy->TryShowRewardedVideo(
            {}, [] {}, [&] { rewarded = true; }, [&](const std::string& code) { errors.push_back(code); },
            "level_revive");
    }

    RecordingAnalytics recorder;
    flow_testing::FakeAds ads;
    // Declared after the ads and the recorder, so it is destroyed before them.
    std::unique_ptr<TolmoAdsProxy> proxy;
};

TEST_F(AdsProxyTest, ForwardsEverythingButGuardsRewardedVideos) {
    proxy->ClearInterstitialTimer();
    proxy->SetIsSkipRewardedVideo(true);
    EXPECT_EQ(ads.clearInterstitialTimer, 1);
    EXPECT_TRUE(ads.IsSkipRewardedVideo());

    std::vector<std::string> errors;
    bool rewarded = false;
    Request(errors, rewarded);
    EXPECT_EQ(ads.rewardedRequests, 1) << "the first request is not held back by the timer";
    EXPECT_TRUE(proxy->IsUnderShowing());
    Request(errors, rewarded);
    EXPECT_EQ(errors, std::vector<std::string>{"-1"}) << "one video at a time";
    ads.onFinished();
    EXPECT_TRUE(proxy->IsUnderShowing()) << "the finished callback is the caller's own";
    // Success both pays the reward and frees the proxy for another video; the half second is
    // counted from here.
    ads.onSuccess();
    EXPECT_TRUE(rewarded);
    EXPECT_FALSE(proxy->IsUnderShowing());

    world.Advance(0.4);
    Request(errors, rewarded);
    EXPECT_EQ(errors.size(), 2u) << "within half a second of the last one";
    // 0.4 s and 0.2 s make 0.6 s since the video ended. The refusal in between must not restart
    // the wait, or this request would be only 0.2 s old and refused too.
    world.Advance(0.2);
    Request(errors, rewarded);
    // Four requests were made and two reached the ads: the first and the last.
    EXPECT_EQ(ads.rewardedRequests, 2);
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(AdsProxyTest, NoVideoAvailableIsReportedAndRefused) {
    ads.rewardedAvailable = false;
    std::vector<std::string> errors;
    bool rewarded = false;
    Request(errors, rewarded);
    // The code is the same as for a busy proxy, so a caller cannot tell the causes apart by it;
    // the analytics event carries the reason.
    EXPECT_EQ(errors, std::vector<std::string>{"-1"});
    EXPECT_EQ(ads.rewardedRequests, 0);
    ASSERT_EQ(recorder.Events().size(), 1u);
    const auto& failed = recorder.Events()[0];
    EXPECT_EQ(failed.Name, "ad_rewarded_fail");
    EXPECT_EQ(*failed.Find("fail_reason"), ParameterValue(std::string("RewardedVideo is not ready")));
    EXPECT_EQ(*failed.Find("placement"), ParameterValue(std::string("level_revive")));
    using Tolmo::Modules::Core::UI::MessageBoards::NotificationPopupPanel;
    ASSERT_TRUE(world.RunUntil([&] { return ui->IsShow<NotificationPopupPanel>(); }, 30));
    EXPECT_EQ(ui->TryGetPanel<NotificationPopupPanel>()->Data()->Message, "Error, try again")
        << "no translation of error_try_again_notification";
}

TEST_F(AdsProxyTest, TheHalfSecondAfterAVideoIsInclusive) {
    struct Case {
        const char* name;
        float after;
        bool forwarded;
    };
    for (const Case& c : {Case{"exactly 0.5 s", 0.5f, false}, Case{"0.4 s", 0.4f, false}, Case{"0.6 s", 0.6f, true}}) {
        SCOPED_TRACE(c.name);
        // Also puts more than half a second between this case and the video of the one before.
        world.Step(1.0f);  // the first case ends at 1 s: 1.5 is exact
        ads.rewardedRequests = 0;
        std::vector<std::string> errors;
        bool rewarded = false;
        Request(errors, rewarded);
        ASSERT_EQ(ads.rewardedRequests, 1);
        // Closing without a reward ends the video as success does, and starts the same half-second
        // wait.
        ads.onClosed();
        world.Step(c.after);
        Request(errors, rewarded);
        EXPECT_EQ(ads.rewardedRequests, c.forwarded ? 2 : 1);
        EXPECT_EQ(errors, c.forwarded ? std::vector<std::string>{} : std::vector<std::string>{"-1"});
        // Only a forwarded second request leaves a video up; ending it here keeps the next case's
        // first request from being refused as busy.
        if (c.forwarded) ads.onError("x");
        world.Step(1.0f);
    }
    EXPECT_TRUE(recorder.Events().empty()) << "timer refusals send nothing";
}

}  // namespace
