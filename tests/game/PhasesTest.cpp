// The throwing phases: the aim a swipe makes and the flight it predicts, the trajectory shown up to the first
// card, the gates phase's money (the price on arrival, what hits and misses cost, when it ends or is lost),
// the money object's flight, and the pool finish (what each throw costs, when it ends, the pile and the
// filling degree).
#include <gtest/gtest.h>

#include "game/LevelFixture.h"
#include "game/gates/GatesPlatform.h"
#include "game/gates/PassageItem.h"
#include "game/phases/PointTrajectory.h"
#include "game/phases/PoolFinishPhase.h"
#include "game/phases/PoolFinishPlatform.h"
#include "game/phases/ShooterPhase.h"
#include "game/pickups/MoneyItem.h"
#include "game/player/PersonMesh.h"
#include "game/player/PlayerMovement.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/input/FingerInput.h"
#include "platform/input/ScriptedInput.h"

namespace {

using namespace Content::VaultrunContent;
using game_testing::LevelFixture;
using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::Vector2;
using platform::engine::Vector3;

// An aiming phase that throws nothing, with points made by code.
class BareAiming final : public Aiming {
public:
    using Aiming::m_trajectoryPoints;

protected:
    // The co_return makes this a coroutine that ends as soon as it runs, so letting go of a swipe
    // throws nothing and the aim can be watched alone.
    platform::engine::Routine ShotCoroutine() override { co_return; }
    void CreateMoney() override {}
};

// Shows a level of the content for the sake of its player, then puts platforms of its own beside
// the track. The sub-level is not started, so the player stays where it is; Arrive hands it a
// platform's collider and finds the phase that starts under the player's look.
class PhasesTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_NE(ShowLevel("Level01"), nullptr);
        world.RunFrames(3);
        // PhaseOf searches below the look and dereferences it without a check, so the look has to
        // be there first.
        ASSERT_NE(ThePlayer().GetPersonMesh(), nullptr);
    }

    GameObject& Instantiate(const char* key, Vector3 position) {
        // The template must load within ten frames. The object gets no parent, so hiding the level
        // does not remove it; tests that make several destroy them themselves. Passing the
        // container lets its components receive their services.
        auto handle = platform::assets::AssetSystem::Instance().LoadAssetAsync<platform::assets::ObjectTemplate>(key);
        EXPECT_TRUE(world.RunUntil([&] { return handle.IsDone(); }, 10));
        GameObject* object = handle.Result()->Instantiate(nullptr, false, &world.Container());
        object->GetTransform().SetPosition(position);
        return *object;
    }
    // The content's two-card gates, beside the track so nothing thrown reaches them.
    GatesPlatform& MakeGates(int price, int fine, int firstCardPrice) {
        auto& gates = *Instantiate("GatesA", {30, 0, 0}).GetComponent<GatesPlatform>();
        GatesPlatformConfig config;
        config.m_priceConditionPassing = price;
        config.m_amountFine = fine;
        // The price and the fine are set before Init, so the gates start with the test's numbers
        // and not with the content's.
        gates.SetupGatesPlatformConfig(config);
        gates.Init();
        // Only the first card gets a price from the test, and it is the card the tests throw at.
        // The second keeps the price it has in the content.
        Cards(gates).front()->m_price = firstCardPrice;
        world.Step();
        return gates;
    }
    static std::vector<PassageItem*> Cards(GatesPlatform& gates) {
        return gates.GetGameObject().GetComponentsInChildren<PassageItem>();
    }
    // The player runs into the platform; the phase it starts.
    template <class Phase>
    Phase* Arrive(platform::engine::Component& platform, int money) {
        // Money comes before contact, because the gates compare it with their price on arrival.
        // Movement is allowed first, so that a stopped player afterwards is the platform's doing.
        ThePlayer().ResetMoney(money);
        ThePlayer().Movement()->SetMoveAllowed(true);
        // The trigger is called directly. The platform stands at x = 30, off the track, and the
        // player does not have to run there.
        ThePlayer().OnTriggerEnter(*platform.GetComponent<platform::engine::Collider>());
        Phase* phase = nullptr;
        // The phase appears some frames after contact. The condition stores what it finds, so the
        // pointer stays null if ten frames pass without one.
        world.RunUntil([&] { return (phase = PhaseOf<Phase>()) != nullptr; }, 10);
        return phase;
    }
    template <class Phase>
    Phase* PhaseOf() {
        // Takes the first phase of the type below the look. A phase left over from an earlier case
        // would be found in place of the new one, which is why cases destroy theirs.
        return ThePlayer().GetPersonMesh()->GetGameObject().GetComponentInChildren<Phase>();
    }
    // Frames run until `happened`; the seconds that took.
    template <class Pred>
    double SecondsUntil(Pred happened, double limit = 5) {
        const double from = world.Engine().Now();
        // The limit becomes frames at 60 a second: 5 seconds are 300. The result has a resolution
        // of one frame, and a condition that already holds gives 0.
        EXPECT_TRUE(world.RunUntil(happened, static_cast<int>(limit * 60)));
        return world.Engine().Now() - from;
    }
    // A swipe up and let go; the throw hits `card` when one is given.
    void Throw(ShooterPhase& phase, PassageItem* card) {
        // A swipe counts as a throw only when money lies ready and the last throw is over. Two
        // seconds cover both the start of the phase and the pause between throws.
        ASSERT_TRUE(world.RunUntil([&] { return phase.WaitingMoney() && !phase.IsShoot(); }, 120));
        platform::input::ScriptedInput input;
        // Twenty pixels up over three frames: enough to be a swipe and not a tap, yet the aim
        // moves by just 0.4 degrees.
        input.Drag(0, {270, 480}, {270, 500}, 3);
        ASSERT_TRUE(world.RunUntil([&] { return input.IsDone(); }, 10));
        ASSERT_TRUE(phase.IsShoot());
        MoneyItem* money = phase.FlyingMoney();
        ASSERT_NE(money, nullptr);
        world.RunFrames(2);
        // The hit is reported by hand, since the gates stand off the flight. Without a card the
        // money flies on to its end and counts as a miss.
        if (card) money->OnTriggerEnter(*card->GetComponent<platform::engine::Collider>());
    }
};

TEST(AimingAnglesTest, AnglesWrapIntoPlusMinus180) {
    struct Case {
        float in, out;
    };
    // The result lies above -180 and up to 180, so 180 and 540 both give 180. 181 becomes 181 -
    // 360 = -179, and 725 loses two turns to give 5.
    for (const Case& c :
         std::vector<Case>{{0, 0}, {180, 180}, {181, -179}, {358, -2}, {-2, -2}, {540, 180}, {725, 5}}) {
        EXPECT_FLOAT_EQ(Aiming::WrapAngle(c.in), c.out) << c.in;
    }
}

TEST_F(PhasesTest, TheTrajectoryTakesTheAnglesAsSpeeds) {
    auto& object = world.Create("Aim");
    std::vector<PointTrajectory*> points;
    auto& aiming = object.AddComponent<BareAiming>();
    for (int i = 0; i < 6; ++i) {
        auto& point = world.Create("P", &object.GetTransform()).AddComponent<PointTrajectory>();
        aiming.m_trajectoryPoints.emplace_back();
        // Each entry is a reference that is made empty and then set to the point; the order of the
        // list is the order along the flight.
        aiming.m_trajectoryPoints.back().Set(&point);
        points.push_back(&point);
    }
    object.GetTransform().SetPosition({1, 2, 3});
    struct Case {
        // The point is an index, a tenth of a second apart. Point 5 is at t = 0.5: the fall is
        // 4.905 * 0.25 = 1.22625 and z is 3 + 20 * 0.5 = 13. With a pitch of -2, z gains 1 and y
        // gains 0.1; with a yaw of 1.5, x is 1 + 0.75.
        float pitch, yaw;
        int point;
        Vector3 expected;
    };
    // x = P.x + yaw t; y = P.y + 10 t - 4.905 t^2 - pitch t / 10; z = P.z + 20 t - pitch t.
    const std::vector<Case> cases = {
        {0, 0, 0, {1, 2, 3}},
        {0, 0, 5, {1, 2 + 5 - 1.22625f, 13}},
        {-2, 1.5f, 5, {1.75f, 2 + 5 - 1.22625f + 0.1f, 14}},
        {4, -3, 5, {-0.5f, 2 + 5 - 1.22625f - 0.2f, 11}},
        {0, 0, 2, {1, 2 + 2 - 0.1962f, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw << " point " << c.point);
        // A pitch of -2 has to enter the formula as -2. Taken as 358, the z of point 5 would be 13
        // - 179 = -166 and not 14.
        object.GetTransform().SetLocalEulerAngles({c.pitch, c.yaw, 0});
        const auto moved = aiming.TrajectoryCalculation();
        ASSERT_EQ(moved.size(), 6u);
        EXPECT_NEAR(glm::distance(moved[static_cast<size_t>(c.point)]->Position(), c.expected), 0, 2e-3f);
    }
    // A negative pitch raises and lengthens the flight, a positive one lowers and shortens it.
    const Vector3 level = aiming.PredictedPoint({0, 0, 0}, 0, 0, 0.5f);
    const Vector3 raised = aiming.PredictedPoint({0, 0, 0}, -4, 0, 0.5f);
    const Vector3 lowered = aiming.PredictedPoint({0, 0, 0}, 4, 0, 0.5f);
    // At half a second a pitch of -4 adds 4 * 0.5 / 10 = 0.2 to the height and 2 to the distance;
    // a pitch of 4 takes the same away.
    EXPECT_GT(raised.y, level.y);
    EXPECT_GT(raised.z, level.z);
    EXPECT_LT(lowered.y, level.y);
    EXPECT_LT(lowered.z, level.z);
}

TEST_F(PhasesTest, ASwipeAimsByItsPixelsOverTheSensitivityWithinTheClampsAndTheNextSwipeGoesOnFromThere) {
    GatesPlatform& gates = MakeGates(100, 100, 60);
    auto& aiming = world.Create("Aim").AddComponent<BareAiming>();
    // Started by hand, with the gates and player a real phase would get, so that it takes the
    // finger events.
    aiming.OnStartPhase(gates, ThePlayer());
    struct Case {
        const char* name;
        Vector2 swipe;  // pixels, y up
        float pitch, yaw;
    };
    // 50 pixels make one degree; pitch stays within 4 either way and yaw within 3. From a pitch of
    // -2, 1000 pixels down would add 20 and give 18, so it stops at 4. From a yaw of 2, 1000 to
    // the left would give -18, so it stops at -3. Since the order carries the aim from row to row,
    // no row can be moved alone.
    const std::vector<Case> cases = {
        {"100 pixels up lowers the pitch by 2", {0, 100}, -2, 0},
        {"100 pixels right turns by 2", {100, 0}, -2, 2},
        {"far down stops at the forward clamp", {0, -1000}, 4, 2},
        {"far left stops at the side clamp", {-1000, 0}, 4, -3},
        {"far up and right: both clamps", {1000, 1000}, -4, 3},
    };
    // Each swipe starts where the last one left the aim.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::input::ScriptedInput input;
        input.Drag(0, {270, 480}, Vector2(270, 480) + c.swipe, 4);
        ASSERT_TRUE(world.RunUntil([&] { return input.IsDone(); }, 10));
        // Read after the finger is up: the aim must survive the release, because the next swipe
        // starts from it.
        EXPECT_NEAR(aiming.LastAimingAngle().x, c.pitch, 1e-3f);
        EXPECT_NEAR(aiming.LastAimingAngle().y, c.yaw, 1e-3f);
        EXPECT_FALSE(aiming.IsTap());
    }
}

TEST_F(PhasesTest, TheShownTrajectoryEndsAtTheFirstPointInsideACard) {
    GameObject& phaseObject = Instantiate("ShooterPhase", {0, 1, 40});
    auto& phase = *phaseObject.GetComponent<ShooterPhase>();
    const auto& points = phase.TrajectoryPoints();
    ASSERT_GE(points.size(), 10u);
    // The points are switched on so that they can take part in the trigger checks, then placed
    // along the flight by the calculation below.
    for (auto& point : points) point->GetGameObject().SetActive(true);
    phase.TrajectoryCalculation();
    // A card across the flight, between the 6th and the 7th points.
    auto& card = world.Create("Card");
    card.GetTransform().SetPosition(points[6]->GetTransform().Position());
    card.AddComponent<PassageItem>();
    auto& box = card.AddComponent<platform::engine::BoxCollider>();
    // Neighbouring points lie about 2 apart along z, so a box 0.1 deep holds points[6] and leaves
    // points[5] outside.
    box.SetSize({2, 2, 0.1f});
    box.SetIsTrigger(true);
    world.RunFrames(3);
    ASSERT_TRUE(points[6]->IsDisabled());
    EXPECT_FALSE(points[5]->IsDisabled());
    // The display walks the points as the phase does after each swipe.
    for (auto& point : points) point->ControllerMesh(true);
    struct Probe : Aiming {
        using Aiming::UpdateTrajectoryImage;
    };
    static_cast<Probe&>(static_cast<Aiming&>(phase)).UpdateTrajectoryImage();
    // The display stops at the first disabled point: indices 0 to 5 are shown, and those behind
    // the card stay hidden even though they touch nothing.
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i]->IsShown(), i < 6) << "point " << i;
    card.SetActive(false);  // as a hit card does
    // The point has to notice that the card is gone although the card was switched off, not moved
    // out.
    world.RunFrames(2);
    EXPECT_FALSE(points[6]->IsDisabled()) << "the card went away";
}

TEST_F(PhasesTest, ArrivingWithLessThanThePriceLosesAtOnceAndTheFailComesTwoSecondsLater) {
    // 100 is exactly the price and is enough; 99 is one short and loses. The case that loses comes
    // last, as its phase is not destroyed in the loop.
    for (int money : {100, 99}) {
        SCOPED_TRACE(money);
        failedAt.clear();
        GatesPlatform& gates = MakeGates(100, 100, 60);
        const double arrivedAt = world.Engine().Now();
        ShooterPhase* phase = Arrive<ShooterPhase>(gates, money);
        ASSERT_NE(phase, nullptr);
        EXPECT_FALSE(ThePlayer().Movement()->IsMovementAllowed()) << "the run stops either way";
        // Longer than the two-second delay, so a fail in the case of 100 would have shown by now.
        world.Advance(2.5);
        if (money == 100) {
            EXPECT_TRUE(failedAt.empty());
            EXPECT_FALSE(phase->HasEnded());
            // The phase is alive and playable, not just free of a reported loss.
            EXPECT_NE(phase->WaitingMoney(), nullptr) << "the money is ready to throw";
            platform::engine::Object::DestroyImmediate(phase->GetGameObject());
        } else {
            ASSERT_EQ(failedAt.size(), 1u);
            EXPECT_NEAR(failedAt.front() - arrivedAt, 2.0, 0.1) << "two seconds after";
            EXPECT_TRUE(phase->HasEnded());
            EXPECT_EQ(phase->WaitingMoney(), nullptr) << "no money is ever made";
            EXPECT_TRUE(ThePlayer().GetPersonMesh()->Animator()->GetCurrentAnimatorStateInfo(0).IsName("Crying"));
            // The lost phase is left where it is: it ends nothing, and fingers no longer reach it.
            int ended = 0;
            auto connection = phase->OnEndedPhase().Subscribe([&](Aiming&) { ++ended; });
            platform::input::ScriptedInput input;
            input.Drag(0, {270, 480}, {270, 540}, 3);
            world.RunUntil([&] { return input.IsDone(); }, 10);
            world.Advance(1);
            // A finger on the lost phase must not even register as a press, and the second that
            // passes gives a late end the chance to show.
            EXPECT_FALSE(phase->IsTap());
            EXPECT_EQ(ended, 0);
            EXPECT_FALSE(ThePlayer().Movement()->IsMovementAllowed()) << "the player stays where it lost";
        }
        platform::engine::Object::DestroyImmediate(gates.GetGameObject());
    }
}

TEST_F(PhasesTest, HitsCostTheCardsPriceMissesTheFineAndNoMoneyLeftLosesEvenWhenTheGatesOpen) {
    struct Case {
        const char* name;
        int money, price, fine, card;
        std::vector<bool> hits;
        std::vector<int> moneyAfter;
        bool lost;
    };
    // A hit costs the card and a miss the fine, but no more than is left: 150 - 100 = 50, then a
    // fine of 100 takes the last 50. In the third case the card opens the gates and leaves 0,
    // which still loses. In the last, 200 - 60 = 140, and the miss leaves 90; the gates want 100
    // and got 60, so they stay closed with nothing lost.
    const std::vector<Case> cases = {
        {"150, a card of 100 opens the gates", 150, 100, 100, 100, {true}, {50}, false},
        {"150, two misses with a fine of 100", 150, 100, 100, 100, {false, false}, {50, 0}, true},
        {"a throw that opens the gates and spends all money", 100, 100, 100, 100, {true}, {0}, true},
        {"a card below the price: the gates stay closed", 200, 100, 50, 60, {true, false}, {140, 90}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failedAt.clear();
        // Two of the four cases end in a loss, so the player is initialised again before each.
        ThePlayer().Init(*gameData);
        GatesPlatform& gates = MakeGates(c.price, c.fine, c.card);
        int opened = 0;
        auto connection = gates.OnPhaseEnded().Subscribe([&](PlatformBase&) { ++opened; });
        ShooterPhase* phase = Arrive<ShooterPhase>(gates, c.money);
        ASSERT_NE(phase, nullptr);
        // The player destroys a phase that has ended. This reference then tests as false, whereas
        // the plain pointer would still look valid.
        Ref<ShooterPhase> alive(phase);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            SCOPED_TRACE(i);
            PassageItem* card = Cards(gates).front();
            Throw(*phase, c.hits[i] ? card : nullptr);
            // As long as the flight of a miss, so its fine has been paid when the money is read.
            world.Advance(1.6);
            EXPECT_EQ(ThePlayer().MoneyCount(), c.moneyAfter[i]);
        }
        // The gates open when the first throw hits and its card alone covers the price. In the
        // last case 60 < 100, so none opens.
        EXPECT_EQ(opened, c.card >= c.price && c.hits.front() ? 1 : 0);
        // Covers the two seconds until a loss is reported, and the end of a phase that was won.
        world.Advance(2.2);
        EXPECT_EQ(failedAt.size(), c.lost ? 1u : 0u);
        // Opening the gates is not enough for an end: with no money left the phase counts as lost,
        // its object stays and the player stands still.
        const bool ended = opened && !c.lost;
        EXPECT_EQ(static_cast<bool>(alive), !ended) << "an ended phase's object is destroyed by the player";
        EXPECT_EQ(ThePlayer().Movement()->IsMovementAllowed(), ended) << "the run resumes only after an end";
        if (alive) platform::engine::Object::DestroyImmediate(alive->GetGameObject());
        platform::engine::Object::DestroyImmediate(gates.GetGameObject());
    }
}

TEST_F(PhasesTest, ATapBetweenTwoThrowsThrowsNothingAndTheNextMoneyIsStillPlacedSoTheGatesCanBeWon) {
    GatesPlatform& gates = MakeGates(100, 50, 100);
    int opened = 0;
    auto connection = gates.OnPhaseEnded().Subscribe([&](PlatformBase&) { ++opened; });
    ShooterPhase* phase = Arrive<ShooterPhase>(gates, 300);
    ASSERT_NE(phase, nullptr);
    Ref<ShooterPhase> alive(phase);
    // A miss at a fine of 50 leaves 300 - 50 = 250.
    Throw(*phase, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return !phase->IsShoot(); }, 200));
    ASSERT_EQ(ThePlayer().MoneyCount(), 250) << "the miss is paid";
    // The tap below must fall into the gap between the end of one throw and the arrival of the
    // next money; this confirms that the gap is open.
    ASSERT_EQ(phase->WaitingMoney(), nullptr) << "the next money is not placed yet";
    // A quick tap while the next money is on its way.
    auto& fingers = platform::input::FingerInput::Instance();
    fingers.FeedDown(0, {270, 480});
    world.Step();
    // Down and up at the same place, one frame apart: a tap with no travel. It must neither throw
    // nor cancel the money that is being prepared.
    fingers.FeedUp(0, {270, 480});
    world.Step();
    EXPECT_FALSE(phase->IsShoot()) << "nothing was thrown";
    ASSERT_TRUE(world.RunUntil([&] { return phase->WaitingMoney() != nullptr; }, 30)) << "the next money comes";
    EXPECT_EQ(ThePlayer().MoneyCount(), 250);
    Throw(*phase, Cards(gates).front());
    // Asks the reference and not the phase, which is gone once the condition holds. The card of
    // 100 opens the gates and leaves 150.
    ASSERT_TRUE(world.RunUntil([&] { return !alive; }, 200)) << "the phase ends";
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ThePlayer().MoneyCount(), 150);
    EXPECT_TRUE(failedAt.empty());
    EXPECT_TRUE(ThePlayer().Movement()->IsMovementAllowed()) << "the run resumes";
    platform::engine::Object::DestroyImmediate(gates.GetGameObject());
}

// Each block measures its times first; they are compared together at the end. A time may be a
// millisecond early for rounding and up to two and a half frames late, about 0.04 seconds.
TEST_F(PhasesTest, EachPhaseEventComesAtItsTimeAndNotBefore) {
    struct Measured {
        const char* name;
        double seconds, expected;
    };
    std::vector<Measured> measured;
    {
        GatesPlatform& gates = MakeGates(100, 50, 60);
        ShooterPhase* phase = Arrive<ShooterPhase>(gates, 200);
        ASSERT_NE(phase, nullptr);
        // Counted from the moment the phase is found, when it still refuses throws.
        measured.push_back({"throw start: taps are taken", SecondsUntil([&] { return !phase->IsShoot(); }), 0.5});
        ASSERT_TRUE(world.RunUntil([&] { return phase->WaitingMoney() != nullptr; }, 60));
        platform::input::ScriptedInput input;
        input.Drag(0, {270, 480}, {270, 500}, 3);
        // The clock of the flight starts on the frame the throw is seen, not when the swipe
        // begins.
        ASSERT_TRUE(world.RunUntil([&] { return phase->IsShoot(); }, 10));
        measured.push_back(
            {"flight: the miss is paid", SecondsUntil([&] { return ThePlayer().MoneyCount() != 200; }), 1.6});
        measured.push_back({"the next money", SecondsUntil([&] { return phase->WaitingMoney() != nullptr; }), 0.1});
        // Has to go before the next block, whose Arrive would otherwise find this phase under the
        // look.
        platform::engine::Object::DestroyImmediate(phase->GetGameObject());
        platform::engine::Object::DestroyImmediate(gates.GetGameObject());
    }
    {
        failedAt.clear();
        GatesPlatform& gates = MakeGates(100, 50, 60);
        // One below the price of 100, so the phase is lost on arrival.
        ASSERT_NE(Arrive<ShooterPhase>(gates, 99), nullptr);
        measured.push_back({"the fail after a loss", SecondsUntil([&] { return !failedAt.empty(); }), 2});
        platform::engine::Object::DestroyImmediate(gates.GetGameObject());
    }
    {
        // The block before ended in a loss, so the player is initialised again.
        ThePlayer().Init(*gameData);
        auto& pool = *Instantiate("FinishA", {30, 0, 0}).GetComponent<PoolFinishPlatform>();
        // 100 pays for exactly one throw, so the money runs out with the first.
        PoolFinishPhase* phase = Arrive<PoolFinishPhase>(pool, 100);
        ASSERT_NE(phase, nullptr);
        bool ended = false;
        auto connection = phase->OnEndedPhase().Subscribe([&](Aiming&) { ended = true; });
        auto& fingers = platform::input::FingerInput::Instance();
        fingers.FeedDown(0, {270, 480});
        ASSERT_TRUE(world.RunUntil([&] { return phase->CurrentMoneyItem() != nullptr; }, 10));
        // A reference, since the money object may be destroyed while the wait goes on; the
        // condition then stays false and does not read it.
        Ref<MoneyItem> inHand(phase->CurrentMoneyItem());
        measured.push_back(
            {"pool: the money in hand is thrown", SecondsUntil([&] { return inHand && inHand->IsFlying(); }), 0.1});
        ASSERT_TRUE(world.RunUntil([&] { return ThePlayer().MoneyCount() == 0; }, 10));
        measured.push_back({"pool: the end after the money ran out", SecondsUntil([&] { return ended; }), 1.5});
        // The finger input is one instance for the whole process. A finger left down would still
        // be down for whatever runs next.
        fingers.FeedUp(0, {270, 480});
        world.Step();
    }
    ASSERT_EQ(measured.size(), 6u);
    for (const Measured& m : measured) {
        SCOPED_TRACE(m.name);
        EXPECT_GE(m.seconds, m.expected - 1e-3) << "not before its time";
        EXPECT_LE(m.seconds, m.expected + 2.5 / 60) << "but at it";
    }
}

TEST_F(PhasesTest, ThrownMoneyFliesThroughThePointsTurningAndACardHitOnceIsGone) {
    // A price of 1000 keeps the gates closed after a card of 60, so the card's own behaviour is
    // all that changes.
    GatesPlatform& gates = MakeGates(1000, 10, 60);
    PassageItem* card = Cards(gates).front();
    const Vector3 through = card->GetTransform().Position();
    // One flight from 3 in front of the card, through the card's centre, to 1.5 behind it. It
    // returns the number of end reports, whether a card was hit, and the angle half a second in.
    auto flyThrough = [&]() {
        GameObject& object = Instantiate("Money", through + Vector3(0, 0, -3));
        auto& money = *object.GetComponent<MoneyItem>();
        money.Initialized();
        object.GetTransform().SetPosition(through + Vector3(0, 0, -3));
        std::vector<platform::engine::Transform*> waypoints;
        for (float z : {-1.5f, 0.0f, 1.5f}) {
            auto& point = world.Create("Waypoint").GetTransform();
            point.SetPosition(through + Vector3(0, 0, z));
            waypoints.push_back(&point);
        }
        money.m_duration = 1;
        int reports = 0;
        money.Shooting(waypoints, [&](MoneyItem&) { ++reports; });
        // At 360 degrees a second the object has turned 180 after half a second. The 0.7 that
        // follow take it past its duration of one second, so the end report must have come.
        world.Advance(0.5);
        const float turned = object.GetTransform().EulerAngles().y;
        world.Advance(0.7);
        // Read before the object is destroyed on the next line.
        const bool hit = money.IsHit();
        platform::engine::Object::DestroyImmediate(object);
        return std::tuple{reports, hit, turned};
    };
    const auto [reports, hit, turned] = flyThrough();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(turned, 180, 3) << "720 degrees about up over two seconds";
    EXPECT_EQ(gates.CurrentPrice(), 60);
    // The same path again: with the card gone there is nothing to hit, and the gates' sum must
    // stay at 60 and not become 120.
    const auto [againReports, againHit, againTurned] = flyThrough();
    EXPECT_FALSE(againHit) << "the card went away with the first hit";
    EXPECT_EQ(gates.CurrentPrice(), 60);
    (void)againReports;
    (void)againTurned;
}

// Adds a pool beside the track and landings made by hand, so a test decides how much money lands
// and when, whatever the flight does.
class PoolPhaseTest : public PhasesTest {
protected:
    PoolFinishPlatform& MakePool() { return *Instantiate("FinishA", {30, 0, 0}).GetComponent<PoolFinishPlatform>(); }
    // A landing of the money being thrown, as the pool's trigger hears it.
    void Land(PoolFinishPlatform& pool, MoneyItem& money) {
        pool.OnTriggerEnter(*money.GetComponent<platform::engine::Collider>());
    }
};

TEST_F(PoolPhaseTest, Money250CostsThrowsOf100100And50AndThePhaseEnds1Point5SecondsAfterTheLastCount) {
    PoolFinishPlatform& pool = MakePool();
    PoolFinishPhase* phase = Arrive<PoolFinishPhase>(pool, 250);
    ASSERT_NE(phase, nullptr);
    EXPECT_FALSE(ThePlayer().IsAvailableSkinChanges());
    // The pool stops steering too, besides the run.
    EXPECT_FALSE(ThePlayer().Movement()->IsControlAllowed());
    std::vector<int> money;
    double lastCountAt = 0;
    auto watching = ThePlayer().ReactiveMoneyCount().Subscribe([&](const int& value) {
        money.push_back(value);
        lastCountAt = world.Engine().Now();
    });
    // Drops whatever the subscription itself may have reported, so the list begins with the first
    // throw.
    money.clear();
    platform::input::FingerInput::Instance().FeedDown(0, {270, 480});
    Ref<PoolFinishPhase> alive(phase);
    double endedAt = -1;
    auto ended = phase->OnEndedPhase().Subscribe([&](Aiming&) { endedAt = world.Engine().Now(); });
    ASSERT_TRUE(world.RunUntil([&] { return endedAt >= 0; }, 600));
    // A throw costs 100 or what is left: 250 - 100 = 150, then 50, and the last throw costs the
    // remaining 50 and not 100.
    EXPECT_EQ(money, (std::vector<int>{150, 50, 0}));
    // The wait counts from the last change of the money, not from the last landing; nothing has to
    // land for the phase to end.
    EXPECT_NEAR(endedAt - lastCountAt, 1.5, 0.05);
    // The event comes first and the destruction after it, so the reference is checked one frame
    // later.
    world.Step();
    EXPECT_FALSE(alive) << "the player destroys the ended phase";
    EXPECT_TRUE(ThePlayer().Movement()->IsMovementAllowed()) << "and runs on";
    platform::input::FingerInput::Instance().FeedUp(0, {270, 480});
}

TEST_F(PoolPhaseTest, LiftingTheFingerStopsThrowingAndTakesTheMoneyInHandHoldingAgainResumes) {
    PoolFinishPlatform& pool = MakePool();
    // 1000 is more than the half second of throwing below can use up, so the phase does not end
    // for lack of money.
    PoolFinishPhase* phase = Arrive<PoolFinishPhase>(pool, 1000);
    ASSERT_NE(phase, nullptr);
    auto& input = platform::input::FingerInput::Instance();
    world.RunFrames(2);
    input.FeedDown(0, {270, 480});
    world.Step();
    ASSERT_NE(phase->CurrentMoneyItem(), nullptr) << "a money object is placed for the throw";
    Ref<MoneyItem> inHand(phase->CurrentMoneyItem());
    input.FeedUp(0, {270, 480});
    world.RunFrames(2);
    EXPECT_FALSE(inHand) << "lifting the finger destroys the money being prepared";
    // Read after the finger is up, so a throw already paid for is not mistaken for one made
    // afterwards.
    const int money = ThePlayer().MoneyCount();
    world.Advance(0.5);
    EXPECT_EQ(ThePlayer().MoneyCount(), money) << "nothing is thrown with the finger up";
    input.FeedDown(0, {270, 480});
    world.Advance(0.5);
    EXPECT_LT(ThePlayer().MoneyCount(), money) << "holding again resumes";
    input.FeedUp(0, {270, 480});
    world.Step();
}

TEST_F(PoolPhaseTest, EachLandingLiftsThePileAndAPileOverFullMakesTheDegreeExactlyOne) {
    PoolFinishPlatform& pool = MakePool();
    // The finger is not put down, so the phase throws nothing and every landing here is one the
    // test makes.
    PoolFinishPhase* phase = Arrive<PoolFinishPhase>(pool, 100000);
    ASSERT_NE(phase, nullptr);
    ASSERT_EQ(pool.m_amountMoneyComplete, 400);
    // 400 / 100: four landings from empty to full.
    EXPECT_NEAR(pool.Step().y, (pool.MaxBunchPositionY() - pool.MinBunchPositionY()) / 4, 1e-5f);
    GameObject& object = Instantiate("Money", {30, 3, 0});
    auto& money = *object.GetComponent<MoneyItem>();
    std::vector<float> degrees;
    // The same object lands each time. What counts is the landing, worth 100, not the number of
    // objects.
    for (int landing = 0; landing < 7; ++landing) {
        Land(pool, money);
        EXPECT_EQ(object.GetTransform().Parent(), pool.m_bunchMoney.Get()) << "it lies on the pile";
        // Read at once, before the pile moves: the first landing gives 0 and the fifth gives 1.
        degrees.push_back(ThePlayer().PoolFillingDegree());
        world.Advance(0.3);  // the pile has moved up by then
    }
    // The degree is the pile's height before the landing's lift: it lags one landing behind.
    const std::vector<float> expected = {0, 0.25f, 0.5f, 0.75f, 1, 1, 1};
    for (size_t i = 0; i < degrees.size(); ++i) EXPECT_NEAR(degrees[i], expected[i], 1e-4f) << "landing " << i;
    EXPECT_EQ(ThePlayer().PoolFillingDegree(), 1.0f) << "exactly 1, never more";
    // The pile itself may rise one step above full, here to 1.25 of its range; it is the degree
    // that is held at 1.
    EXPECT_LE(pool.m_bunchMoney->LocalPosition().y, pool.MaxBunchPositionY() + pool.Step().y + 1e-4f);
    platform::engine::Object::DestroyImmediate(phase->GetGameObject());
}

TEST_F(PoolPhaseTest, APileLiftsUntilItsTargetIsAboveFullAndThenStopsAndTakesNoMoreMoney) {
    struct Landing {
        float degree;     // after the landing
        float pileAfter;  // the pile's height, as a share of the range, once it has moved
        bool onPile;      // the landed money lies on the pile
    };
    struct AmountCase {
        const char* name;
        int complete;
        std::vector<Landing> landings;
    };
    // The step is 100 over the full amount. For 350 the targets are 1, 2, 3 and 4 steps of 1 /
    // 3.5; the fourth, about 1.14, is above full, so the fifth landing lifts nothing. For 400 the
    // fourth target is exactly 1, not above it, so the fifth still lifts to 1.25 and the sixth is
    // the first refused.
    const std::vector<AmountCase> cases = {
        {"an uneven step: 3.5 landings of 100 fill it, the target passes full on the fourth",
         350,
         {
             {0, 1 / 3.5f, true},
             {1 / 3.5f, 2 / 3.5f, true},
             {2 / 3.5f, 3 / 3.5f, true},
             {3 / 3.5f, 4 / 3.5f, true},
             {1, 4 / 3.5f, false},  // over full: exactly 1, no lift, the money is not taken
             {1, 4 / 3.5f, false},
         }},
        {"an even step: 4 landings of 100 reach full exactly, which is not above it, so a fifth still lifts",
         400,
         {
             {0, 0.25f, true},
             {0.25f, 0.5f, true},
             {0.5f, 0.75f, true},
             {0.75f, 1, true},
             {1, 1.25f, true},
             {1, 1.25f, false},
             {1, 1.25f, false},
         }},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        PoolFinishPlatform& pool = MakePool();
        // Changed before the player arrives, so the phase starts with the step of this case.
        pool.m_amountMoneyComplete = c.complete;
        PoolFinishPhase* phase = Arrive<PoolFinishPhase>(pool, 100000);
        ASSERT_NE(phase, nullptr);
        const float min = pool.MinBunchPositionY();
        const float range = pool.MaxBunchPositionY() - min;
        // The heights below are divided by the range.
        ASSERT_GT(range, 0);
        for (size_t i = 0; i < c.landings.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "landing " << i);
            // A new object for each landing: one that already lay on the pile would hide that a
            // later landing was refused.
            GameObject& object = Instantiate("Money", {30, 3, 0});
            Land(pool, *object.GetComponent<MoneyItem>());
            EXPECT_NEAR(ThePlayer().PoolFillingDegree(), c.landings[i].degree, 1e-4f);
            EXPECT_LE(ThePlayer().PoolFillingDegree(), 1.0f);
            EXPECT_EQ(object.GetTransform().Parent() == pool.m_bunchMoney.Get(), c.landings[i].onPile);
            // Lets the pile finish its move. The height is then compared as a share of the range,
            // which makes the numbers independent of the pool's size.
            world.Advance(0.3);
            EXPECT_NEAR((pool.m_bunchMoney->LocalPosition().y - min) / range, c.landings[i].pileAfter, 1e-4f);
        }
        EXPECT_EQ(ThePlayer().PoolFillingDegree(), 1.0f) << "exactly 1";
        platform::engine::Object::DestroyImmediate(phase->GetGameObject());
        // Both the phase and the pool go, so the next case meets neither an old phase under the
        // look nor a pool in the same place.
        platform::engine::Object::DestroyImmediate(pool.GetGameObject());
        world.Step();
    }
}

TEST_F(PoolPhaseTest, AFullPoolEndsThePhaseAndTheMoneyLeftIsKept) {
    PoolFinishPlatform& pool = MakePool();
    // At 100 a throw this pays for 1000 throws, far more than fit into 600 frames, so the phase
    // cannot end by running out of money.
    constexpr int kArrivedWith = 100000;
    PoolFinishPhase* phase = Arrive<PoolFinishPhase>(pool, kArrivedWith);
    ASSERT_NE(phase, nullptr);
    double endedAt = -1;
    auto ended = phase->OnEndedPhase().Subscribe([&](Aiming&) { endedAt = world.Engine().Now(); });
    platform::input::FingerInput::Instance().FeedDown(0, {270, 480});
    // Every throw is made to land: the pool fills after 400 / 100 landings and one more.
    int landings = 0;
    Ref<PoolFinishPhase> alive(phase);
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The phase may be destroyed during the wait, so the reference is asked first.
            MoneyItem* current = alive ? alive->CurrentMoneyItem() : nullptr;
            // Counts a money object once: it must be in flight and not yet lying on the pile.
            // Nothing is landed after the end has been reported.
            if (endedAt < 0 && current && current->IsFlying() &&
                current->GetTransform().Parent() != pool.m_bunchMoney.Get()) {
                ++landings;
                Land(pool, *current);
            }
            return endedAt >= 0;
        },
        600))
        << "a full pool ends the phase";
    // Four landings reach full and the fifth goes past it, so fewer than five cannot have filled
    // the pool.
    EXPECT_GE(landings, 5);
    EXPECT_EQ(ThePlayer().PoolFillingDegree(), 1.0f);
    const int left = ThePlayer().MoneyCount();
    // Allows for two throws that were paid but did not land by the time the phase ended.
    EXPECT_GE(left, kArrivedWith - 100 * (landings + 2)) << "only the throws were paid";
    // The finger is still down for this second, so throwing that went on after the end would lower
    // the money.
    world.Advance(1.0);
    EXPECT_EQ(ThePlayer().MoneyCount(), left) << "and the money left is kept";
    platform::input::FingerInput::Instance().FeedUp(0, {270, 480});
    world.Step();
}

TEST_F(PoolPhaseTest, ArrivingWithNoMoneyEndsThePhaseAsIfTheMoneyHadRunOut) {
    PoolFinishPlatform& pool = MakePool();
    double endedAt = -1;
    // Taken before the contact, so the measured time includes the few frames until the phase
    // appears; the tolerance of 0.1 leaves room for them.
    const double arrivedAt = world.Engine().Now();
    PoolFinishPhase* phase = Arrive<PoolFinishPhase>(pool, 0);
    ASSERT_NE(phase, nullptr);
    auto ended = phase->OnEndedPhase().Subscribe([&](Aiming&) { endedAt = world.Engine().Now(); });
    // No finger is put down: with nothing to throw the phase has to end by itself, 1.5 seconds
    // after the arrival.
    ASSERT_TRUE(world.RunUntil([&] { return endedAt >= 0; }, 300)) << "the level does not hang at the pool";
    EXPECT_NEAR(endedAt - arrivedAt, 1.5, 0.1);
}

}  // namespace
