// Budget objects, their labels, and thrown money: who may collect, what a collection does and when the
// object goes; the first contact of a flight is the only one reported.
#include <gtest/gtest.h>

#include "game/LevelFixture.h"
#include "game/gates/GatesPlatform.h"
#include "game/gates/PassageItem.h"
#include "game/model/GameSignals.h"
#include "game/pickups/BudgetObject.h"
#include "game/pickups/MoneyItem.h"
#include "game/ui/BudgetObjectView.h"
#include "platform/assets/ComponentFactoryRegistry.h"
#include "platform/assets/IInjectable.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "support/Checks.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using platform::engine::GameObject;

// Each test starts with Level01 shown and two frames already run. Contacts are made by calling
// OnTriggerEnter directly, so a test decides exactly which collider touches what and when, and the
// physics of the world is not needed to bring the two together.
class PickupsTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its level.
        ASSERT_NE(ShowLevel("Level01"), nullptr);
        world.RunFrames(2);
    }

    // A budget object as the segment templates describe one.
    // Away from the player and from each other, so only the test's contacts count.
    BudgetObject& MakeBudget(int addedMoney) {
        auto& object = GameObject::Create("Budget");
        // The counter is shared with Toucher and rises with each object made by either, so no two
        // share a spot. In a fresh test the first budget object lands at x = 50, the toucher after
        // it at y = -60, and the next budget object at x = 70.
        object.GetTransform().SetPosition({50.0f + 10.0f * static_cast<float>(m_made++), 0, 0});
        platform::assets::ComponentFactoryRegistry::Find("BudgetObject")(object, {{"addedMoney", addedMoney}});
        object.AddComponent<platform::engine::SphereCollider>().SetIsTrigger(true);
        platform::assets::InjectGameObject(object, world.Container());
        // The reference is only good while the game object lives. Tests that expect it to go hold
        // a Ref beside it and ask that instead.
        return *object.GetComponent<BudgetObject>();
    }
    platform::engine::Collider& Toucher(const char* tag) {
        auto& object = GameObject::Create("Toucher");
        object.GetTransform().SetPosition({-50, -50.0f - 10.0f * static_cast<float>(m_made++), 0});
        object.SetTag(tag);
        return object.AddComponent<platform::engine::SphereCollider>();
    }

private:
    int m_made = 0;
};

struct CollectCase {
    const char* name;
    int addedMoney;
    int moneyBefore;
    const char* tag;
    bool collected;
    // The expected total after the contact, not the change: 30 with an amount of 120 gives 150.
    int moneyAfter;
};

TEST_F(PickupsTest, ABudgetObjectIsCollectedByThePlayerWhenItsAmountCanBePaid) {
    // The first two rows sit on either side of the limit: 150 - 200 would leave -50 and is
    // refused, while 200 - 200 leaves 0 and is accepted.
    const std::vector<CollectCase> cases = {
        {"a cost above the money is passed through", -200, 150, "Player", false, 150},
        {"a cost equal to the money takes it to zero", -200, 200, "Player", true, 0},
        {"money is added", 120, 30, "Player", true, 150},
        {"a collider not tagged Player collects nothing", 120, 30, "Untagged", false, 30},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one player, so the money left by the row before has to be overwritten.
        ThePlayer().ResetMoney(c.moneyBefore);
        BudgetObject& budget = MakeBudget(c.addedMoney);
        platform::engine::Ref<BudgetObject> alive(budget);
        world.Step();
        budget.OnTriggerEnter(Toucher(c.tag));
        EXPECT_EQ(budget.IsCollect(), c.collected);
        EXPECT_EQ(ThePlayer().MoneyCount(), c.moneyAfter);
        EXPECT_EQ(budget.m_animatedTransform->GetGameObject().ActiveSelf(), !c.collected) << "the model hides";
        // The row that adds money is the one that proves this: a second collection would lift 150
        // to 270. After the paid cost the player has 0, so another 200 would be refused anyway.
        if (c.collected) {
            budget.OnTriggerEnter(Toucher("Player"));
            EXPECT_EQ(ThePlayer().MoneyCount(), c.moneyAfter) << "collected once only";
        }
        world.Advance(1.0);
        EXPECT_EQ(static_cast<bool>(alive), !c.collected) << "a collected object goes once its effect died out";
        // An object that was not collected outlives the wait, so it is removed here and does not
        // stay in the world for the next row.
        if (alive) platform::engine::Object::DestroyImmediate(alive->GetGameObject());
    }
}

TEST_F(PickupsTest, ACollectedObjectStaysUntilItsEffectHasDiedOut) {
    BudgetObject& budget = MakeBudget(50);
    platform::engine::Ref<BudgetObject> alive(budget);
    world.Step();
    budget.OnTriggerEnter(Toucher("Player"));
    // A plain pointer to a child of the budget object. It is valid only while that object is alive
    // and must not be used after the last wait.
    auto* effect = budget.m_collectParticles.front().Get();
    EXPECT_EQ(effect->GetTransform().Parent(), &budget.GetTransform());
    world.RunFrames(4);
    EXPECT_TRUE(alive) << "the effect is still playing";
    EXPECT_GT(effect->ParticleCount(), 0);
    // The 120 frames are an upper bound, so an object that never goes fails the test instead of
    // hanging it.
    ASSERT_TRUE(world.RunUntil([&] { return !alive; }, 120));
}

TEST_F(PickupsTest, ABudgetObjectTouchedBeforeItWasInjectedFailsLoudly) {
    auto& object = GameObject::Create("Uninjected");
    platform::assets::ComponentFactoryRegistry::Find("BudgetObject")(object, {{"addedMoney", 10}});
    BudgetObject& budget = *object.GetComponent<BudgetObject>();
    // Made outside the check, so that only the contact itself runs inside it.
    platform::engine::Collider& toucher = Toucher("Player");
    EXPECT_CHECK_FAILS(world.Logs(), budget.OnTriggerEnter(toucher), "touched before it was injected");
    EXPECT_EQ(ThePlayer().MoneyCount(), 0);
}

TEST_F(PickupsTest, ACollectedObjectWithoutAPlayingEffectStillStaysThreeFrames) {
    // Particles start on their system's next update: the object waits that out before looking at them.
    BudgetObject& budget = MakeBudget(50);
    // With no effect in the list, the fixed wait is all that can keep the object alive.
    budget.m_collectParticles.clear();
    platform::engine::Ref<BudgetObject> alive(budget);
    world.Step();
    budget.OnTriggerEnter(Toucher("Player"));
    world.RunFrames(3);
    EXPECT_TRUE(alive) << "three frames";
    // Five frames in all since the contact: the object must outlast the third and be gone by the
    // end of the fifth.
    world.RunFrames(2);
    EXPECT_FALSE(alive) << "then it goes";
}

TEST(BudgetObjectViewTest, TheFormatTakesTheDigitsOfTheValue) {
    struct Case {
        const char* format;
        int value;
        const char* text;
    };
    // The sign in front of the currency mark belongs to the format, while a negative value brings
    // its own minus to the placeholder, hence $-30. Every placeholder is filled, and the digits
    // are not grouped.
    for (const Case& c : std::vector<Case>{{"+${0}", 50, "+$50"},
                                           {"-${0}", 50, "-$50"},
                                           {"${0}", -30, "$-30"},
                                           {"{0} of {0}", 1234567, "1234567 of 1234567"}}) {
        EXPECT_EQ(BudgetObjectView::Format(c.format, c.value), c.text) << c.format;
    }
}

class MoneyItemTest : public PickupsTest {
protected:
    MoneyItem& MakeMoney() {
        auto& object = GameObject::Create("Money");
        auto& collider = object.AddComponent<platform::engine::SphereCollider>();
        collider.SetIsTrigger(true);
        auto& money = object.AddComponent<MoneyItem>();
        money.m_collider.Set(&collider);
        // Money starts at a height of 2, so it has to fall by 2 before it reaches the height at
        // which it bursts.
        money.m_highDestroyMoney = 0;
        money.Initialized();
        // Thrown from away from the player.
        object.GetTransform().SetPosition({-20, 2, 0});
        return money;
    }
};

TEST_F(MoneyItemTest, OnlyTheFirstContactOfAFlightIsReportedAndACardPaysItsGates) {
    auto* gates = level->GetGameObject().GetComponentInChildren<GatesPlatform>();
    ASSERT_NE(gates, nullptr);
    auto cards = gates->GetGameObject().GetComponentsInChildren<PassageItem>();
    // Fatal, because the first two cards are indexed below.
    ASSERT_GE(cards.size(), 2u);
    MoneyItem& money = MakeMoney();
    int reports = 0;
    auto target = &GameObject::Create("Target").GetTransform();
    // Level with the start and above the bursting height. No frame is run in this test, so the two
    // contacts are all that happens to the flight.
    target->SetPosition({-20, 2, 5});
    money.Shooting({target}, [&](MoneyItem&) { ++reports; });
    auto* card = cards[0]->GetComponent<platform::engine::Collider>();
    money.OnTriggerEnter(*card);
    // If this contact counted, reports would become 2 and the passage item could change to the
    // second card.
    money.OnTriggerEnter(*cards[1]->GetComponent<platform::engine::Collider>());
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(money.IsHit());
    EXPECT_EQ(money.GetPassageItem(), cards[0]);
    EXPECT_FALSE(cards[0]->GetGameObject().ActiveSelf()) << "a card that was hit goes away";
    EXPECT_EQ(gates->CurrentPrice(), cards[0]->Price());
    EXPECT_TRUE(money.IsFlying()) << "the phase that threw it decides when the flight stops";
}

TEST_F(MoneyItemTest, MoneyThatFallsBurstsWithoutReporting) {
    MoneyItem& money = MakeMoney();
    int reports = 0;
    auto target = &GameObject::Create("Below").GetTransform();
    // The target lies below the bursting height of 0, so the way down from 2 to -3 has to cross
    // it.
    target->SetPosition({-20, -3, 2});
    money.Shooting({target}, [&](MoneyItem&) { ++reports; });
    // The disabled collider is the sign of the burst, as the callback stays silent and the money
    // still counts as flying.
    ASSERT_TRUE(world.RunUntil([&] { return !money.m_collider->Enabled(); }, 120)) << "it bursts at the height";
    EXPECT_EQ(reports, 0) << "a burst is no contact";
    EXPECT_FALSE(money.IsHit());
    EXPECT_TRUE(money.IsFlying());
}

}  // namespace

namespace {

TEST_F(PickupsTest, ACollectionWhoseListenerDestroysTheObjectEndsSafely) {
    BudgetObject& budget = MakeBudget(40);
    platform::engine::Ref<BudgetObject> alive(budget);
    world.Step();
    // The handler runs inside OnTriggerEnter, so the object is destroyed while its own method is
    // still on the stack. Whatever that method does after reporting has to cope with this.
    auto destroying = bus->SubscribeId<int>(GameSignals::kOnBudgetObjectCollected, [&](const int&) {
        if (alive) platform::engine::Object::DestroyImmediate(alive->GetGameObject());
    });
    platform::engine::Collider& toucher = Toucher("Player");
    budget.OnTriggerEnter(toucher);
    // No frame has run since the contact, so the object went during the call. The budget reference
    // is dead from here on.
    EXPECT_FALSE(alive);
    EXPECT_EQ(ThePlayer().MoneyCount(), 40) << "the player was paid before the object went";
    // Longer than the three frames a collected object waits, so anything still pending for the
    // destroyed object would get its turn before the test ends.
    world.RunFrames(5);
}

}  // namespace
