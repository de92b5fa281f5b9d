// A generated level with two gates, a pool and two finish sets played by the bot's finger, frame by frame,
// through the finger input a person uses: followers join, both gates open by thrown money, the pool fills
// to a degree that chooses the second set, the followers reach their places and the win is reported; with
// too little money the first gates lose the level.
#include <gtest/gtest.h>

#include <set>

#include "game/LevelFixture.h"
#include "game/bot/PhasePlay.h"
#include "game/followers/FinishFollowers.h"
#include "game/followers/Follower.h"
#include "game/followers/FollowersPickuper.h"
#include "game/gates/GatesPlatform.h"
#include "game/gates/PassageItem.h"
#include "game/generation/LevelFile.h"
#include "game/model/GameSignals.h"
#include "game/phases/ShooterPhase.h"
#include "game/pickups/BudgetObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screenshots.h"
#include "platform/input/FingerInput.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;

// Lets the bot play through the real finger input. SetUp generates and shows the level, PlayFrame
// turns one decision of the bot into one finger event and one step, and PlayUntil repeats that
// until a condition holds.
class PhasePlayTest : public LevelFixture {
protected:
    // One seed for both the generated level and the bot's choices, so a failing run can be
    // repeated exactly.
    static constexpr int kSeed = 21;

    void SetUp() override {
        LevelFixture::SetUp();
        config.m_followerRegardMoneyMinCount = 100;  // as the shipped game sets it
        auto generated =
            GenerateLevelFile({"Road", "Gates", "Road", "Gates", "Road", "Finish"}, kSeed, [&] { world.Step(); });
        ASSERT_TRUE(generated.level) << generated.error;
        ASSERT_NE(ShowLevelDescription(*generated.level), nullptr);
        world.RunFrames(3);
        // Plain pointers into the level, valid until it is hidden. The tests take the front gates
        // as those reached first and the back ones as the second.
        gates = level->GetGameObject().GetComponentsInChildren<GatesPlatform>();
        ASSERT_EQ(gates.size(), 2u);
        sets = level->GetGameObject().GetComponentsInChildren<FinishFollowersPoints>();
        ASSERT_EQ(sets.size(), 2u);
    }

    // One frame of the bot: its finger command fed to the finger input, then the step.
    void PlayFrame() {
        // The bot decides from the state before the step, and its command reaches the game within
        // the same frame. A frame carries at most one event, for finger 0.
        const FingerCommand command = play.Next(level.Get(), ThePlayer(), *camera);
        auto& input = platform::input::FingerInput::Instance();
        switch (command.kind) {
            case FingerCommand::Kind::Down:
                input.FeedDown(0, command.screen);
                break;
            case FingerCommand::Kind::Move:
                input.FeedMove(0, command.screen);
                break;
            case FingerCommand::Kind::Up:
                input.FeedUp(0, command.screen);
                break;
            case FingerCommand::Kind::None:
                break;
        }
        world.Step();
    }
    // The condition is checked before each frame and once after the last: with maxFrames = 2 it
    // runs up to three times and two frames are played. A condition that already holds plays no
    // frame. Tests also use it to sample values frame by frame.
    template <class Pred>
    bool PlayUntil(Pred pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            PlayFrame();
        }
        return pred();
    }

    LevelPlay play{kSeed};
    std::vector<GatesPlatform*> gates;
    std::vector<FinishFollowersPoints*> sets;
};

TEST_F(PhasePlayTest, TheBotsFingerPlaysBothGatesThePoolAndTheFinishToTheWin) {
    int opened = 0;
    std::vector<platform::engine::Connection> connections;
    // Counts an opening for each gate through its own event, independently of what the bot
    // believes it has done.
    for (GatesPlatform* g : gates) connections.push_back(g->OnPhaseEnded().Subscribe([&](PlatformBase&) { ++opened; }));
    size_t mostJoined = 0;
    std::string reached;
    double reachedAt = -1;
    for (FinishFollowersPoints* set : sets) {
        connections.push_back(set->EventFollowersPositionReached().Subscribe([&](FinishFollowersPoints& s) {
            reached = s.GetGameObject().Name();
            reachedAt = world.Engine().Now();
        }));
    }
    EnterSubLevelStart();
    auto* pickuper = ThePlayer().GetComponent<FollowersPickuper>();
    // Up to 7200 frames, two minutes of play. The condition ends on a loss as well, so a lost
    // level fails at once on the next assertion with the money left, not after the whole limit.
    ASSERT_TRUE(PlayUntil(
        [&] {
            // The largest number seen is kept, because followers may have left the player again by
            // the time the level ends.
            mostJoined = std::max(mostJoined, pickuper->Followers().size());
            return !completedAt.empty() || !failedAt.empty();
        },
        60 * 120));
    ASSERT_TRUE(failedAt.empty()) << "money left: " << ThePlayer().MoneyCount();
    EXPECT_GT(mostJoined, 0u) << "followers joined on the way";
    EXPECT_EQ(opened, 2) << "both gates opened by thrown money";
    EXPECT_GE(ThePlayer().PoolFillingDegree(), 0.5f);
    EXPECT_EQ(reached, "FinishHigh") << "the degree chose the second set";
    ASSERT_EQ(completedAt.size(), 1u);
    // The two seconds count from the followers' arrival, not from the end of the track or of the
    // pool phase.
    EXPECT_NEAR(completedAt.front() - reachedAt, 2.0, 0.05) << "the win two seconds after the followers arrived";
    EXPECT_EQ(analytics.EventsNamed("game_complete_step").size(), 6u) << "two steps for each of the three phases";
    const auto shots = world.Engine().Service<platform::engine::Screenshots>().TakePending();
    for (const char* shot : {"aiming", "pool", "finish"}) {
        // The names may stand in any order among other requests, so each is looked up by itself.
        EXPECT_NE(std::find(shots.begin(), shots.end(), shot), shots.end()) << "a front end is asked for " << shot;
    }
}

TEST_F(PhasePlayTest, WithTooLittleMoneyTheFirstGatesLoseTheLevelAndTheFailComesTwoSecondsAfter) {
    for (BudgetObject* budget : level->GetGameObject().GetComponentsInChildren<BudgetObject>()) {
        // Objects that give money are switched off before the start; those that add none or take
        // some stay. The player then arrives at the first gates below their price.
        if (budget->AddedMoney() > 0) budget->GetGameObject().SetActive(false);
    }
    double arrivedAt = -1;
    EnterSubLevelStart();
    ASSERT_TRUE(PlayUntil(
        [&] {
            // Keeps the first frame on which the reached colour is seen; the check for a negative
            // time stops later frames from overwriting it. Since the colour is polled once a
            // frame, the tolerance below is wider than elsewhere.
            if (arrivedAt < 0 && gates.front()->LightsColor() == gates.front()->m_lightsReachedColor)
                arrivedAt = world.Engine().Now();
            return !failedAt.empty() || !completedAt.empty();
        },
        60 * 60));
    ASSERT_EQ(failedAt.size(), 1u);
    EXPECT_TRUE(completedAt.empty());
    EXPECT_NEAR(failedAt.front() - arrivedAt, 2.0, 0.1) << "two seconds after";
    EXPECT_EQ(gates.back()->LightsColor(), gates.back()->m_lightsNoreachedColor)
        << "the second gates were never reached";
    EXPECT_FALSE(level->IsWin());
}

TEST_F(PhasePlayTest, EachTryAtTheGatesMayAimAtAnotherCardDrawnFromTheBotsOwnGenerator) {
    EnterSubLevelStart();
    ShooterPhase* phase = nullptr;
    ASSERT_TRUE(PlayUntil(
        [&] {
            // Another kind of phase, or none at all, gives null and play goes on until the gates
            // phase runs.
            phase = dynamic_cast<ShooterPhase*>(PhasePlay::RunningPhase(ThePlayer()));
            return phase != nullptr;
        },
        60 * 60));
    std::vector<PassageItem*> cards = phase->Gates()->GetGameObject().GetComponentsInChildren<PassageItem>();
    // The table below needs a dear card and at least one cheap one.
    ASSERT_GE(cards.size(), 2u);
    // The same seed draws the same cards; the world's random state is left alone.
    const auto worldRandom = platform::engine::Random::GetState();
    PhasePlay first(5);
    // Both start from the same seed, but just the first is reset between tries. Equal cards on
    // every attempt therefore also show that Reset does not rewind the generator.
    PhasePlay again(5);
    std::set<PassageItem*> chosen;
    // With 10000 any card can be paid. Twenty draws are enough for this seed to aim at every card
    // at least once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        PassageItem* card = first.ChooseCard(*phase, 10000);
        first.Reset();  // a new try of the level
        chosen.insert(card);
        EXPECT_EQ(again.ChooseCard(*phase, 10000), card) << "attempt " << attempt;
    }
    EXPECT_EQ(chosen.size(), cards.size()) << "every card that can be paid is aimed at on some try";
    EXPECT_TRUE(platform::engine::Random::GetState() == worldRandom);

    struct Case {
        const char* name;
        int money;
        std::vector<PassageItem*> allowed;
    };
    // One dear card opens the gates alone; after a cheap one the rest costs the dear one again.
    phase->Gates()->m_gatesPlatformConfig.m_priceConditionPassing = 100;
    // All cards are made cheap first and the front one then dear, so exactly one card meets the
    // gates' price of 100.
    for (PassageItem* card : cards) card->m_price = 30;
    cards.front()->m_price = 100;
    // With 120 the dear card leaves 20 and opens the gates, while a cheap one leaves 90, too
    // little for the dear one afterwards. With 90 the dear card is out of reach, so any card of 30
    // will do. With 20 nothing can be paid; the cheapest is taken, and among equals the first,
    // cards[1].
    const std::vector<Case> cases = {
        {"only the card that keeps the gates winnable", 120, {cards.front()}},
        {"with none winnable, one of those it can pay", 90, {cards.begin() + 1, cards.end()}},
        {"with none it can pay, the cheapest", 20, {cards[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice is drawn at random among the allowed cards, so one draw could be right by
        // chance.
        for (int attempt = 0; attempt < 10; ++attempt) {
            PassageItem* card = first.ChooseCard(*phase, c.money);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), card), c.allowed.end()) << "attempt " << attempt;
        }
    }
}

}  // namespace
