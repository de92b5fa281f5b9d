// Gates platforms: the price display while cards pay, the opening with its lights, guard and phase end,
// and on a generated level the player's arrival turning the lights red.
#include <gtest/gtest.h>

#include "game/LevelFixture.h"
#include "game/gates/GatesPlatform.h"
#include "game/gates/PassageItem.h"
#include "game/generation/LevelFile.h"
#include "game/ui/BudgetObjectView.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using platform::engine::Color;
using platform::engine::GameObject;

// Adds to the level fixture a way to make a single gates platform without a level around it, with
// chosen prices.
class GatesTest : public LevelFixture {
protected:
    // The content's two-card gates or its three-card one, as the generator leaves them, with the cards'
    // prices set when given (in the cards' order).
    GatesPlatform& MakeGates(const char* key, int price, const std::vector<int>& cardPrices = {}) {
        // Loading is asynchronous: the world has to be run until the handle is done, and only then
        // is there a template to instantiate.
        auto handle = platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>(key);
        EXPECT_TRUE(world.RunUntil([&] { return handle.IsDone(); }, 10));
        GameObject* object = handle.Result()->Instantiate(nullptr, false, nullptr);
        object->GetTransform().SetPosition({30, 0, 0});
        auto& gates = *object->GetComponent<GatesPlatform>();
        auto cards = Cards(gates);
        EXPECT_TRUE(cardPrices.empty() || cardPrices.size() == cards.size()) << key << " has other cards";
        // Bounded by both sizes, so a wrong number of prices fails the expectation above without
        // reading past either list.
        for (size_t i = 0; i < cardPrices.size() && i < cards.size(); ++i) {
            cards[i]->m_price = cardPrices[i];
            // Each card is set up after its price is written, and all of them before the gates'
            // own configuration and Init below.
            cards[i]->SetupGatesPlatform(gates);
        }
        GatesPlatformConfig config;
        config.m_priceConditionPassing = price;
        gates.SetupGatesPlatformConfig(config);
        gates.Init();
        world.Step();
        return gates;
    }
    // Both the pricing in MakeGates and the hits in the tests go through this, so index i means
    // the same card in both.
    static std::vector<PassageItem*> Cards(GatesPlatform& gates) {
        return gates.GetGameObject().GetComponentsInChildren<PassageItem>();
    }
    static std::string Shown(GatesPlatform& gates) { return gates.m_view->ShownText(); }
};

// A row drives one gates platform: hit n strikes card n, and there is one hit fewer than entries
// in shown. A paid of -1 skips the check of the collected sum.
struct PaymentCase {
    const char* name;
    const char* gates;
    int price;
    std::vector<int> cards;          // the prices set on the template's cards, in order; none: as authored
    std::vector<std::string> shown;  // before any hit, then after each hit
    int opensAtHit;                  // 1-based
    int paid;                        // the gates' collected amount after the last hit
};

// One rule for the player's phase choice, the shooter phase's loss and the gates' opening.
TEST(GatesPriceRuleTest, MoneyAtThePriceOrAbovePasses) {
    struct Case {
        int price, money;
        bool passes;
    };
    // The edges are what matter: 99 against 100 fails and exactly 100 passes, and a price of 0
    // passes with no money but not with a debt of 1.
    for (const Case& c : std::vector<Case>{
             {100, 99, false}, {100, 100, true}, {100, 101, true}, {0, 0, true}, {0, -1, false}, {250, 0, false}}) {
        GatesPlatformConfig config;
        config.m_priceConditionPassing = c.price;
        EXPECT_EQ(config.CanPass(c.money), c.passes) << "price " << c.price << ", money " << c.money;
    }
}

// In the first row the display goes from $100 to $40 after the card of 60. The card of 50 then
// overshoots by 10: the display stops at $0, while the collected amount is the full 60 + 50 = 110.
TEST_F(GatesTest, CardHitsPayThePriceAndTheGatesOpenWhenItIsPaid) {
    const std::vector<PaymentCase> cases = {
        {"60 and 50 against 100", "GatesA", 100, {60, 50}, {"$100", "$40", "$0"}, 2, 110},
        {"a card worth the price opens at once", "GatesB", 40, {40, 40, 40}, {"$40", "$0"}, 1, 40},
        {"price 0 shows 0 but opens only on a hit", "GatesB", 0, {}, {"$0", "$0"}, 1, -1},
    };
    for (const PaymentCase& c : cases) {
        SCOPED_TRACE(c.name);
        GatesPlatform& gates = MakeGates(c.gates, c.price, c.cards);
        int ended = 0;
        // Counts the phase ends, so that opening twice is caught as well as not opening.
        auto connection = gates.OnPhaseEnded().Subscribe([&](PlatformBase& platform) {
            EXPECT_EQ(&platform, &gates);
            ++ended;
        });
        EXPECT_EQ(gates.LightsColor(), gates.m_lightsNoreachedColor) << "waiting: yellow";
        EXPECT_EQ(Shown(gates), c.shown[0]);
        // Does nothing for the row that keeps the template's own prices, as its list of cards is
        // empty.
        for (size_t i = 0; i < c.cards.size(); ++i) {
            EXPECT_EQ(Cards(gates)[i]->m_view->ShownText(), "$" + std::to_string(c.cards[i])) << "card " << i;
        }
        // Called by hand because no player runs here; in the generated level the player's arrival
        // brings the same change of lights.
        gates.GateReached();
        EXPECT_EQ(gates.LightsColor(), gates.m_lightsReachedColor) << "reached: red";
        auto cards = Cards(gates);
        // Starts at 1 because shown[0], the text before any hit, is already checked; hit 1
        // therefore strikes the card at index 0.
        for (size_t hit = 1; hit < c.shown.size(); ++hit) {
            cards[hit - 1]->HitCardItem();
            EXPECT_EQ(Shown(gates), c.shown[hit]) << "after hit " << hit;
            // With opensAtHit 2 the count must be 0 after the first hit and 1 after the second.
            EXPECT_EQ(ended, static_cast<int>(hit) >= c.opensAtHit ? 1 : 0) << "after hit " << hit;
        }
        if (c.paid >= 0) {
            EXPECT_EQ(gates.CurrentPrice(), c.paid) << "every card hit paid its own price";
        }
        EXPECT_EQ(gates.LightsColor(), gates.m_lightsOpenColor) << "open: green";
        EXPECT_FALSE(gates.m_view->GetGameObject().ActiveSelf()) << "the price goes";
        for (auto* position : gates.PositionPassageItems()) EXPECT_FALSE(position->GetGameObject().ActiveSelf());

        // The animator sits on a child, and it is the parent that is moved and turned, so the
        // parent is what gets measured.
        platform::engine::Transform& guard = *gates.m_securityAnimator->GetTransform().Parent();
        // Read after the opening but before any time passes, so it is still the place the guard
        // starts from.
        const float startX = guard.Position().x;
        world.Advance(1.6);
        EXPECT_NEAR(guard.Position().x, startX - 1.8f, 1e-3f) << "the guard stepped aside";
        EXPECT_NEAR(guard.EulerAngles().y, 0.0f, 0.5f) << "and turned back";
        // Removed at once, because the next row puts its own gates at the same position.
        platform::engine::Object::DestroyImmediate(gates.GetGameObject());
    }
}

TEST_F(GatesTest, OnAGeneratedLevelThePlayersArrivalTurnsTheLightsRedAndCardHitsOpenTheGates) {
    // The callback steps the world while the generator works, so whatever it waits for can finish.
    auto generated = GenerateLevelFile({"Road", "Gates", "Road", "Finish"}, 11, [&] { world.Step(); });
    ASSERT_TRUE(generated.level) << generated.error;
    ASSERT_NE(ShowLevelDescription(*generated.level), nullptr);
    world.RunFrames(3);
    EnterSubLevelStart();
    auto* gates = level->GetGameObject().GetComponentInChildren<GatesPlatform>();
    ASSERT_NE(gates, nullptr);
    EXPECT_EQ(gates->LightsColor(), gates->m_lightsNoreachedColor) << "as the generator's Init left them";
    // This price is the 100 that the loop over the cards below pays up to.
    EXPECT_EQ(gates->GetGatesPlatformConfig().PriceConditionPassing(), 100) << "the first configuration";
    EXPECT_EQ(gates->m_gatesAnimator->GetCurrentAnimatorStateInfo(0).IsName("Closed"), true);

    // Nothing calls GateReached here: the lights must change through the player's own run, started
    // by entering the sub-level start state.
    ASSERT_TRUE(world.RunUntil([&] { return gates->LightsColor() == gates->m_lightsReachedColor; }, 600))
        << "the player runs into the gates";
    ASSERT_EQ(analytics.EventsNamed("game_complete_step").size(), 1u) << "a phase starts at the contact";
    int ended = 0;
    auto connection = gates->OnPhaseEnded().Subscribe([&](PlatformBase&) { ++ended; });
    int paid = 0;
    // Hits cards until their prices add up to 100. If they fell short, the gates would stay shut
    // and the count of phase ends below would be 0.
    for (PassageItem* card : gates->GetGameObject().GetComponentsInChildren<PassageItem>()) {
        EXPECT_EQ(card->Gates(), gates) << "each card is linked to its gates";
        card->HitCardItem();
        paid += card->Price();
        if (paid >= 100) break;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(gates->LightsColor(), gates->m_lightsOpenColor);
    // The animator needs frames to leave the closed state, so its new state is read only after two
    // of them.
    world.RunFrames(2);
    EXPECT_TRUE(gates->m_gatesAnimator->GetCurrentAnimatorStateInfo(0).IsName("Open")) << "the gates hide";
}

}  // namespace
