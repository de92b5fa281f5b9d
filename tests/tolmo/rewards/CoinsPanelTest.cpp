// Coins flying to the coins panel: each coin's share, the counter counting up to the balance, the earner's
// callback, and what a second announcement, a balance that does not rise and a hide in flight do.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/engine/Camera.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ui/Text.h"
#include "support/Records.h"
#include "tolmo/data/user/User.h"
#include "tolmo/rewards/CoinsPanel.h"
#include "tolmo/rewards/FlyItemLogic.h"
#include "tolmo/rewards/FlyItemToUI.h"
#include "tolmo/ui/UiFixture.h"

namespace {

using Modules::Core::Modules::Scripts::UI::Panels::CoinsPanel;
using Modules::Core::Modules::Scripts::UI::Panels::CoinsPanelData;
using Tolmo::Rewards::CoinsAwaiter;
using Tolmo::Rewards::FlyMultipleItemLogic;
using User = Modules::Core::Modules::Scripts::Model::User::User;

// Checks how an amount is split into coin shares, then how a CoinsPanel follows the user's
// balance, and last how a single item flies. A CoinsAwaiter signal announces a coming rise; the
// next balance change then either starts the flight or, if it is no rise, calls the earner back at
// once. Announce therefore has to come before SetCoinsCount, because an unannounced change moves
// the counter immediately.
TEST(FlyMultipleItemLogicTest, SharesAddUpToTheAmount) {
    struct Case {
        double amount;
        int maxItems;
        std::vector<double> shares;
    };
    // The cases show one share per whole unit up to maxItems: 7 gives seven shares of 1, while 35
    // is capped at ten shares of 3.5. An amount below one still gives a single share. When the
    // split is uneven the last share takes the remainder, as in 3.33, 3.33 and 3.34 for 10.
    const Case cases[] = {
        {35, 10, std::vector<double>(10, 3.5)},
        {7, 10, std::vector<double>(7, 1.0)},
        {0.4, 10, {0.4}},
        {10, 3, {3.33, 3.33, 3.34}},
        {450, 10, std::vector<double>(10, 45.0)},
    };
    for (const Case& c : cases) {
        const std::vector<double> shares = FlyMultipleItemLogic::Shares(c.amount, c.maxItems);
        // This must stop the test on a mismatch, since the loop below indexes both vectors by the
        // size of one.
        ASSERT_EQ(shares.size(), c.shares.size()) << c.amount;
        for (size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(shares[i], c.shares[i], 1e-9) << c.amount << " #" << i;
        EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0), c.amount, 1e-9) << c.amount;
    }
}

class CoinsPanelTest : public ui_testing::UiFixture {
protected:
    // Services, user data and the signal are all set up in the container before ResolveRoots. Load
    // runs before SetCoinsCount, so that every test starts from a balance of 100.
    CoinsPanelTest() {
        auto& c = world.Container();
        testing_support::BindRecordServices(c);
        user = &Tolmo::Data::DataModel::BindData<User>(c);
        signals->DeclareSignal<CoinsAwaiter>().OptionalSubscriber();
        c.ResolveRoots();
        Modules::Core::Modules::Scripts::UI::Panels::RegisterCoinsPanelTemplate();
        user->Load();
        user->SetCoinsCount(100);
    }

    // Waits for the panel to report itself shown before handing it out. The gtest ASSERT macros
    // work only in functions returning void, hence the EXPECTs here.
    CoinsPanel& Show() {
        ui->ShowPanel<CoinsPanel>();
        EXPECT_TRUE(world.RunUntil([&] { return ui->IsShow<CoinsPanel>(); }, 30));
        CoinsPanel* panel = ui->TryGetPanel<CoinsPanel>();
        EXPECT_TRUE(panel);
        return *panel;
    }
    std::string Counter(CoinsPanel& panel) { return panel.m_coinsValue->GetText(); }
    // The announced amount is fixed at 35, which fits a rise from 100 to 135. Each call makes a
    // new tag object as the place the coins start from.
    void Announce(std::function<void()> callback) {
        tag = &world.Create("Tag");
        signals->Fire(CoinsAwaiter{35, &tag->GetTransform(), std::move(callback)});
    }

    User* user = nullptr;
    platform::engine::GameObject* tag = nullptr;
};

TEST_F(CoinsPanelTest, AnnouncedCoinsFlyAndCountUpToTheBalance) {
    CoinsPanel& panel = Show();
    auto& fx = panel.GetGameObject().AddComponent<platform::engine::ParticleSystem>();
    // Stopped before it is wired to the panel, so that a playing effect later on can only have
    // been started by the panel.
    fx.Stop();
    panel.m_increaseFxParticleSystem = &fx;
    EXPECT_EQ(Counter(panel), "100");

    int arrived = 0;
    Announce([&] { ++arrived; });
    user->SetCoinsCount(135);
    EXPECT_EQ(panel.ShowedCoins(), 100) << "the counter waits for the coins";
    std::vector<double> seen;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // Stores a value only when it differs from the last one, so the size of the list
            // counts the counter's steps and the sorted check proves that it never went back.
            if (seen.empty() || seen.back() != panel.ShowedCoins()) seen.push_back(panel.ShowedCoins());
            return arrived > 0;
        },
        600));
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(panel.ShowedCoins(), 135);
    EXPECT_EQ(Counter(panel), "135");
    EXPECT_GE(seen.size(), 5u) << "it counts up coin by coin";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(fx.IsPlaying());
    // The extra frames give a repeated callback time to show up.
    world.RunFrames(10);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(panel.m_coinPool->FreeCount(), 10u) << "every coin went back to the pool";

    // The flight has used up the announcement, so this change is treated as an ordinary one.
    user->SetCoinsCount(20);
    EXPECT_EQ(panel.ShowedCoins(), 20) << "unannounced, the counter jumps";
}

TEST_F(CoinsPanelTest, ShowingSetsTheCounterWithoutTheEffect) {
    const std::string key = "c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0";
    // The effect is wired while the panel is being set up, before it is shown. Adding it after the
    // show, as the test above does, would be too late to tell whether showing plays it.
    RegisterPanel<CoinsPanel>(key, [](CoinsPanel& panel) {
        auto& fx = panel.GetGameObject().AddComponent<platform::engine::ParticleSystem>();
        fx.SetPlayOnAwake(false);
        fx.Stop();
        panel.m_increaseFxParticleSystem = &fx;
    });
    ui->ShowPanel(key);
    ASSERT_TRUE(RunUntilShown(key, 30));
    auto* panel = ui->TryGetPanel<CoinsPanel>(key);
    EXPECT_EQ(panel->ShowedCoins(), 100);
    EXPECT_FALSE(panel->m_increaseFxParticleSystem->IsPlaying());
    user->SetCoinsCount(90);
    EXPECT_FALSE(panel->m_increaseFxParticleSystem->IsPlaying()) << "a fall plays nothing";
    // 95 is still below the first balance of 100, so the effect must follow from the rise over the
    // previous value, 90.
    user->SetCoinsCount(95);
    EXPECT_TRUE(panel->m_increaseFxParticleSystem->IsPlaying());
}

TEST_F(CoinsPanelTest, ASecondAnnouncementCallsTheFirstBackAndAFallingBalanceJumps) {
    CoinsPanel& panel = Show();
    int first = 0, second = 0;
    Announce([&] { ++first; });
    // The panel holds one awaiter at a time. A new one pushes out the old, whose callback runs at
    // once so that its earner is not left waiting.
    Announce([&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(world.Logs().Contains(platform::engine::LogLevel::Warning, "Some awaiter not cleared"));
    user->SetCoinsCount(60);
    EXPECT_EQ(second, 1) << "no rise: called back at once";
    EXPECT_EQ(panel.ShowedCoins(), 60);
    EXPECT_FALSE(panel.HasPendingAwaiter());
}

TEST_F(CoinsPanelTest, HidingInFlightDropsTheCoinsWithoutCallingBack) {
    CoinsPanel& panel = Show();
    int arrived = 0;
    Announce([&] { ++arrived; });
    user->SetCoinsCount(135);
    world.RunFrames(3);
    // The panel may be destroyed by the hide, so it is held through a Ref that can be tested
    // before it is read.
    platform::engine::Ref<CoinsPanel> kept(&panel);
    ui->HidePanel<CoinsPanel>();
    world.Advance(3);
    EXPECT_EQ(arrived, 0);
    if (kept) {
        EXPECT_LT(kept->ShowedCoins(), 135);
    }
}

TEST(FlyItemToUITest, FliesOnItsCurveToTheFinishAndCallsBackOnceEvenWhenDestroyed) {
    testing_support::TestWorld world;
    using platform::engine::Vector3;
    // With t = 0.5 the weights are 0.25, 0.5 and 0.25, which gives x = 0.5 + 0.5 = 1 and y = 1.
    // With t = 3 the result is the finish point, so t is clamped to 1; unclamped, the formula
    // would give (6, -24, 0).
    EXPECT_EQ(Tolmo::Rewards::FlyItemToUI::Bezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), Vector3(1, 1, 0));
    EXPECT_EQ(Tolmo::Rewards::FlyItemToUI::Bezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 3), Vector3(2, 0, 0));
    auto& camera = world.Create("Camera").AddComponent<platform::engine::Camera>();
    auto& item = world.Create("Item").AddComponent<Tolmo::Rewards::FlyItemToUI>();
    int finished = 0;
    // The delay is 0.2 s and the flight 1 s, so arrival is due at 1.2 s. The checks fall at 0.15,
    // 0.75 and 1.35 s. Start and finish both have y = 0, so any other y midway shows the curve.
    item.ShowFlyAnimation(camera, {4, 0, 0}, {1, 1, 1, 1}, 0.2f, 1.0f,
                          [&](Tolmo::Rewards::FlyItemToUI&) { ++finished; });
    world.Advance(0.15);
    EXPECT_EQ(item.GetTransform().Position(), Vector3(0, 0, 0)) << "it waits its delay";
    world.Advance(0.6);
    EXPECT_NE(item.GetTransform().Position().y, 0) << "off the straight way";
    world.Advance(0.6);
    EXPECT_EQ(item.GetTransform().Position(), Vector3(4, 0, 0));
    EXPECT_EQ(finished, 1);

    auto& other = world.Create("Other").AddComponent<Tolmo::Rewards::FlyItemToUI>();
    other.ShowFlyAnimation(camera, {4, 0, 0}, {0, 0, 0, 0}, 0, 5, [&](Tolmo::Rewards::FlyItemToUI&) { ++finished; });
    // Destroyed right after the start of a five-second flight, so the second callback can only
    // come from the destroy.
    platform::engine::Object::Destroy(other.GetGameObject());
    world.RunFrames(2);
    EXPECT_EQ(finished, 2) << "a flight cut short by a destroy still reports";
}

}  // namespace
