// The simulated rewarded video of each case, and what the core installation binds for IAds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"
#include "tolmo/ads/TolmoAdsSimulator.h"
#include "tolmo/boot/CoreInstaller.h"

namespace {

using Tolmo::Ads::AdsRewardCase;
using Tolmo::Ads::TolmoAdsSimulationConfig;
using Tolmo::Ads::TolmoAdsSimulator;

// Plays simulated rewarded videos and records the order in which events and callbacks arrive. A
// request writes its first entries into `log` at once, and a video that started writes the rest
// about 0.3 s later, as the test moves the world's clock. The settings object chooses the outcome
// and is followed after the simulator is built, so one simulator can run through several cases.
// One video may show at a time, so a test must let it end before asking for the next.
class AdsSimulatorTest : public ::testing::Test {
protected:
    AdsSimulatorTest() {
        // Handlers keep the bare pointer to the name, which is sound because the names passed are
        // string literals that live as long as the program.
        const auto listen = [this](platform::engine::EventSink<> sink, const char* name) {
            connections.push_back(sink.Subscribe([this, name] { log.push_back(name); }));
        };
        // Subscribed apart from the others because this event carries a value.
        connections.push_back(simulator.EventRewardedVideoAvailabilityChanged().Subscribe(
            [this](bool available) { log.push_back(available ? "Available" : "Unavailable"); }));
        listen(simulator.EventRewardedVideoAdRequested(), "Requested");
        listen(simulator.EventRewardedVideoAdStarted(), "Started");
        listen(simulator.EventRewardedVideoAdShowFailed(), "ShowFailed");
        listen(simulator.EventRewardedVideoAdRewarded(), "Rewarded");
        listen(simulator.EventRewardedVideoAdClosed(), "Closed");
        listen(simulator.EventRewardedVideoAdCanceled(), "Canceled");
    }
    void Request() {
        simulator.TryShowRewardedVideo([this] { log.push_back("cb:closed"); }, [this] { log.push_back("cb:finished"); },
                                       [this] { log.push_back("cb:success"); },
                                       [this](const std::string& code) { log.push_back("cb:error " + code); },
                                       "level_revive");
    }

    // The world comes first, so its engine exists before the simulator is built and until after it
    // is destroyed. The settings must also precede the simulator, whose initialiser uses them.
    testing_support::TestWorld world;
    TolmoAdsSimulationConfig config;
    TolmoAdsSimulator simulator{config};
    std::vector<std::string> log;
    std::vector<platform::engine::Connection> connections;
};

// Watched and closed videos start alike and part at the end, and both raise Rewarded; the closing
// one then reports a cancel where the watched one reports success. With no internet the request is
// announced and fails at once. The case None answers with the error alone, though the video counts
// as available. No case calls the finished callback.
TEST_F(AdsSimulatorTest, EachCase) {
    struct Case {
        const char* name;
        AdsRewardCase rewardCase;
        bool available;
        std::vector<std::string> atOnce;
        std::vector<std::string> atEnd;  // 0.3 s later
    };
    const std::vector<Case> cases = {
        {"watched",
         AdsRewardCase::RewardWatched,
         true,
         {"Available", "Requested", "Started"},
         {"Rewarded", "Closed", "cb:success"}},
        {"closed",
         AdsRewardCase::CloseReward,
         true,
         {"Available", "Requested", "Started"},
         {"Rewarded", "cb:closed", "Closed", "Canceled"}},
        {"no internet",
         AdsRewardCase::NoInternet,
         false,
         {"Unavailable", "Requested", "ShowFailed", "cb:error -1"},
         {}},
        {"none", AdsRewardCase::None, true, {"cb:error -1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.SetRewardCase(c.rewardCase);
        EXPECT_EQ(simulator.IsRewardedVideoAvailable(), c.available);
        // Drops anything written while the case was being set, so the availability entry expected
        // next comes from the request itself.
        log.clear();
        Request();
        EXPECT_EQ(log, c.atOnce);
        log.clear();
        // Advance rounds up to whole frames of 1/60 s: 0.28 s takes 17 frames, about 0.283 s, and
        // 0.04 s takes 3 more, ending near 0.333 s. The two checks thus stand on either side of
        // 0.3 s.
        world.Advance(0.28);
        EXPECT_TRUE(log.empty()) << "nothing before 0.3 s";
        world.Advance(0.04);
        EXPECT_EQ(log, c.atEnd);
        // A video still marked as showing would make the next case's request be refused.
        EXPECT_FALSE(simulator.IsRewardShowing());
    }
    // The simulator claims an interstitial is available but does not show one, so callers get
    // false.
    EXPECT_TRUE(simulator.IsInterstitialAvailable());
    EXPECT_FALSE(simulator.ShowInterstitial("after_result_screen"));
}

// A refused request gets error -1 and raises no event. It must not replace the callbacks of the
// running video nor restart its time: the first video still ends 0.32 s after its own request,
// with its success callback called once.
TEST_F(AdsSimulatorTest, ASecondRequestWhileOneShowsIsRefused) {
    Request();
    world.Advance(0.2);
    log.clear();
    Request();
    EXPECT_EQ(log, std::vector<std::string>{"cb:error -1"});
    world.Advance(0.12);
    EXPECT_EQ(log, (std::vector<std::string>{"cb:error -1", "Rewarded", "Closed", "cb:success"}));

    // A request from inside the reward is still refused; the next frame's is not.
    log.clear();
    simulator.TryShowRewardedVideo(
        {}, {}, [this] { Request(); }, {}, "");
    // The success callback fires near 0.3 s, while its video still counts as showing. The
    // remaining 0.02 s give the simulator a further frame to finish, so the request below is
    // accepted.
    world.Advance(0.32);
    EXPECT_EQ(log.back(), "cb:error -1");
    log.clear();
    Request();
    EXPECT_EQ(log.back(), "Started");
}

TEST(CoreInstallationAdsTest, BindsTheSimulator) {
    testing_support::TestWorld world;
    auto& c = world.Container();
    Tolmo::Boot::CoreInstaller core;
    c.Install(core);
    // The pointer form of dynamic_cast yields null when another IAds is bound, which the assertion
    // reports before the pointer is used.
    auto* simulator = dynamic_cast<TolmoAdsSimulator*>(&c.Resolve<Tolmo::Ads::IAds>());
    ASSERT_NE(simulator, nullptr);
    // Changes the settings after the simulator was resolved; the answer changes only if the
    // container gave the simulator this same object.
    c.Resolve<TolmoAdsSimulationConfig>().SetRewardCase(AdsRewardCase::NoInternet);
    EXPECT_FALSE(simulator->IsRewardedVideoAvailable()) << "the simulator follows the bound settings";
}

}  // namespace
