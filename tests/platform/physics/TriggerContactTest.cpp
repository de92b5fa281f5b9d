#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/Physics.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using testing_support::TestWorld;

namespace {

constexpr float kDt = 0.02f;  // frame time equal to the fixed step: one contact pass per frame

// Writes "<self> enter <other>" / "<self> exit <other>" and runs an optional reaction.
class ContactLog : public Component {
public:
    explicit ContactLog(std::vector<std::string>& log) : m_log(log) {}
    void OnTriggerEnter(Collider& other) override {
        m_log.push_back(Name() + " enter " + other.Name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { m_log.push_back(Name() + " exit " + other.Name()); }

    std::function<void(Collider&)> onEnter;

private:
    std::vector<std::string>& m_log;
};

class TriggerContactTest : public ::testing::Test {
protected:
    TriggerContactTest() { world.Engine().SetFixedDeltaTime(kDt); }

    GameObject& Sphere(const std::string& name, Vector3 position, float radius, bool trigger,
                       Transform* parent = nullptr) {
        GameObject& go = world.Create(name, parent);
        go.GetTransform().SetPosition(position);
        auto& c = go.AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        go.AddComponent<ContactLog>(log);
        return go;
    }
    void Frame() { world.Step(kDt); }

    std::vector<std::string> log;  // outlives the world: tearing it down sends the last exits
    TestWorld world;
};

TEST_F(TriggerContactTest, MoverCrossingATriggerEntersOnceAndExitsOnce) {
    Sphere("pickup", {0, 0, 0}, 1.0f, true);
    GameObject& player = world.Create("player");
    player.AddComponent<BoxCollider>();  // unit cube, not a trigger
    player.AddComponent<ContactLog>(log);

    std::vector<std::pair<float, size_t>> seen;  // x at which the log grew, and its size then
    for (float x = -5.0f; x <= 5.0f; x += 0.5f) {
        player.GetTransform().SetPosition({x, 0, 0});
        const size_t before = log.size();
        Frame();
        if (log.size() != before) seen.emplace_back(x, log.size());
    }
    // Touching counts: the cube's face reaches the sphere at |x| = 1.5.
    EXPECT_THAT(seen, ElementsAre(std::pair{-1.5f, size_t{2}}, std::pair{2.0f, size_t{4}}));
    EXPECT_THAT(log,
                ElementsAre("pickup enter player", "player enter pickup", "pickup exit player", "player exit pickup"));
}

struct PairRule {
    const char* name;
    bool triggerA;
    bool triggerB;
    bool sameObject;
    int layerA;
    int layerB;
    bool contact;
};

// Names the case in test listings (the default would dump its bytes).
void PrintTo(const PairRule& c, std::ostream* os) {
    *os << c.name;
}

class PairRuleTest : public TriggerContactTest, public ::testing::WithParamInterface<PairRule> {};

TEST_P(PairRuleTest, DecidesWhetherOverlappingCollidersMakeAContact) {
    const PairRule& rule = GetParam();
    Physics::IgnoreLayerCollision(8, 9);
    GameObject& a = Sphere("a", {0, 0, 0}, 1.0f, rule.triggerA);
    a.SetLayer(rule.layerA);
    if (rule.sameObject) {
        auto& second = a.AddComponent<SphereCollider>();
        second.SetIsTrigger(rule.triggerB);
    } else {
        GameObject& b = Sphere("b", {0.5f, 0, 0}, 1.0f, rule.triggerB, rule.layerB == 0 ? &a.GetTransform() : nullptr);
        b.SetLayer(rule.layerB);
    }
    Frame();
    EXPECT_EQ(Physics::ContactCount(), rule.contact ? 1u : 0u);
    EXPECT_EQ(log.size(), rule.contact ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Rules, PairRuleTest,
                         ::testing::Values(PairRule{"TriggerAndSolid", true, false, false, 1, 1, true},
                                           PairRule{"TwoTriggers", true, true, false, 1, 1, true},
                                           PairRule{"TwoSolids", false, false, false, 1, 1, false},
                                           PairRule{"SameObject", true, false, true, 1, 1, false},
                                           PairRule{"ChildOfTheTrigger", true, false, false, 1, 0, true},
                                           PairRule{"IgnoredLayers", true, false, false, 8, 9, false},
                                           PairRule{"IgnoredLayersReversed", false, true, false, 9, 8, false},
                                           PairRule{"OtherLayerStillCollides", true, false, false, 8, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerContactTest, LayerChangesInsideAContactEndAndRestartIt) {
    GameObject& a = Sphere("a", {0, 0, 0}, 1.0f, true);
    GameObject& b = Sphere("b", {0.5f, 0, 0}, 1.0f, false);
    a.SetLayer(8);
    b.SetLayer(9);
    Frame();
    ASSERT_EQ(log.size(), 2u);

    log.clear();
    Physics::IgnoreLayerCollision(9, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    Frame();
    EXPECT_THAT(log, UnorderedElementsAre("a exit b", "b exit a"));

    log.clear();
    b.SetLayer(10);  // a layer 8 still collides with
    Frame();
    EXPECT_THAT(log, UnorderedElementsAre("a enter b", "b enter a"));

    log.clear();
    Physics::IgnoreLayerCollision(8, 10);
    Frame();
    Physics::IgnoreLayerCollision(8, 10, false);
    Frame();
    EXPECT_THAT(log, ElementsAre("a exit b", "b exit a", "a enter b", "b enter a"));
}

enum class StopBy { DisableCollider, DeactivateObject, DeactivateParent };

class StopInsideContactTest : public TriggerContactTest, public ::testing::WithParamInterface<StopBy> {};

TEST_P(StopInsideContactTest, SendsOneExitAtOnceAndANewEnterWhenBack) {
    GameObject& holder = world.Create("holder");
    GameObject& pickup = Sphere("pickup", {0, 0, 0}, 1.0f, true, &holder.GetTransform());
    Sphere("player", {0.5f, 0, 0}, 0.5f, false);
    Frame();
    ASSERT_EQ(log.size(), 2u);
    log.clear();

    auto set = [&](bool on) {
        switch (GetParam()) {
            case StopBy::DisableCollider:
                pickup.GetComponent<SphereCollider>()->SetEnabled(on);
                break;
            case StopBy::DeactivateObject:
                pickup.SetActive(on);
                break;
            case StopBy::DeactivateParent:
                holder.SetActive(on);
                break;
        }
    };
    set(false);
    // Heard at once; the pickup's own log comes after its collider, so it is still live to hear it too.
    EXPECT_THAT(log, UnorderedElementsAre("pickup exit player", "player exit pickup"));
    EXPECT_EQ(Physics::ContactCount(), 0u);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    set(true);
    EXPECT_THAT(log, IsEmpty());  // contacts start in the fixed step
    Frame();
    EXPECT_THAT(log, UnorderedElementsAre("pickup enter player", "player enter pickup"));
    Frame();
    EXPECT_EQ(log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopInsideContactTest,
                         ::testing::Values(StopBy::DisableCollider, StopBy::DeactivateObject,
                                           StopBy::DeactivateParent));

TEST_F(TriggerContactTest, DestroyedObjectLeavesWithOneExitAtTheNextFixedStep) {
    GameObject& pickup = Sphere("pickup", {0, 0, 0}, 1.0f, true);
    Sphere("player", {0.5f, 0, 0}, 0.5f, false);
    Frame();
    log.clear();

    Object::Destroy(pickup);
    Frame();  // the fixed step of this frame already treats it as gone
    EXPECT_THAT(log, UnorderedElementsAre("pickup exit player", "player exit pickup"));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Physics::ColliderCount(), 1u);
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

TEST_F(TriggerContactTest, PickupDestroyingItselfOnEnterStillLetsThePlayerHearBothEvents) {
    GameObject& pickup = Sphere("pickup", {0, 0, 0}, 1.0f, true);
    Sphere("player", {0.5f, 0, 0}, 0.5f, false);
    pickup.GetComponent<ContactLog>()->onEnter = [&](Collider&) { Object::Destroy(pickup); };
    Frame();  // destroyed at the end of this frame; its OnDisable sends the exit
    EXPECT_THAT(log,
                ElementsAre("pickup enter player", "player enter pickup", "pickup exit player", "player exit pickup"));
    Frame();
    EXPECT_EQ(log.size(), 4u);
}

struct ImmediateCase {
    const char* name;
    bool byPlayer;  // else the pickup destroys itself
    std::vector<std::string> log;
};

// Names the case in test listings (the default would dump its bytes).
void PrintTo(const ImmediateCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyImmediateTest : public TriggerContactTest, public ::testing::WithParamInterface<ImmediateCase> {};

TEST_P(DestroyImmediateTest, FromAnEnterCallbackKeepsEveryListenerBalanced) {
    // Creation order makes the pickup hear each of its events first.
    GameObject& pickup = Sphere("pickup", {0, 0, 0}, 1.0f, true);
    GameObject& player = Sphere("player", {0.5f, 0, 0}, 0.5f, false);
    Sphere("other", {0, 0.3f, 0}, 0.2f, true);  // overlaps both: its contacts go on without the pickup
    const bool byPlayer = GetParam().byPlayer;
    (byPlayer ? player : pickup).GetComponent<ContactLog>()->onEnter = [&pickup, byPlayer](Collider& other) {
        if (other.Name() == (byPlayer ? "pickup" : "player")) Object::DestroyImmediate(pickup);
    };
    Frame();
    EXPECT_EQ(log, GetParam().log);
    EXPECT_EQ(Physics::ContactCount(), 1u);
    EXPECT_EQ(Physics::ColliderCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyImmediateTest,
    ::testing::Values(
        // Gone before the player's turn: the player hears neither half; the pickup-other enter is dropped.
        ImmediateCase{"PickupItself",
                      false,
                      {"pickup enter player", "pickup exit player", "player enter other", "other enter player"}},
        // Gone during the player's turn: both sides hear the exit right then.
        ImmediateCase{"ByThePlayer",
                      true,
                      {"pickup enter player", "player enter pickup", "pickup exit player", "player exit pickup",
                       "player enter other", "other enter player"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerContactTest, ACallbackDisablingTheOtherColliderQueuesTheExitBehindTheEnter) {
    GameObject& a = Sphere("a", {0, 0, 0}, 1.0f, true);
    GameObject& b = Sphere("b", {0.5f, 0, 0}, 1.0f, false);
    a.GetComponent<ContactLog>()->onEnter = [&](Collider&) { b.GetComponent<SphereCollider>()->SetEnabled(false); };
    Frame();
    EXPECT_THAT(log, ElementsAre("a enter b", "b enter a", "a exit b", "b exit a"));
}

TEST_F(TriggerContactTest, ContactsUpdateOnlyInFixedStepsOrOnSimulate) {
    world.Engine().SetFixedDeltaTime(1.0f);
    Sphere("a", {0, 0, 0}, 1.0f, true);
    Sphere("b", {0.5f, 0, 0}, 1.0f, false);
    world.Step(kDt);
    EXPECT_THAT(log, IsEmpty());

    Physics::SetAutoSimulation(false);
    world.Step(1.0f);  // a fixed step runs, but contacts wait for Simulate
    EXPECT_THAT(log, IsEmpty());
    Physics::Simulate();
    EXPECT_EQ(log.size(), 2u);
}

TEST(PhysicsWorldLifetime, SettingsAndCollidersGoWithTheEngine) {
    {
        TestWorld first;
        Physics::IgnoreLayerCollision(3, 4);
        first.Create("a").AddComponent<SphereCollider>();
        EXPECT_EQ(Physics::ColliderCount(), 1u);
    }
    TestWorld second;
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_EQ(Physics::ColliderCount(), 0u);
}

}  // namespace
