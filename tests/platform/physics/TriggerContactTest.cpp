// Trigger contacts: enter/exit once per crossing; which pairs make a contact; layer and stop changes;
// destruction during and between steps; still colliders; listeners; parents and children; two worlds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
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

TEST_F(TriggerContactTest, ACallbackDisablingTheOtherColliderEndsTheContactAtOnce) {
    GameObject& a = Sphere("a", {0, 0, 0}, 1.0f, true);
    GameObject& b = Sphere("b", {0.5f, 0, 0}, 1.0f, false);
    auto& bCollider = *b.GetComponent<SphereCollider>();
    a.GetComponent<ContactLog>()->onEnter = [&](Collider&) {
        bCollider.SetEnabled(false);
        log.push_back("a's enter goes on");
    };
    Frame();
    // b's collider left before b's turn: b hears nothing, a hears the exit from inside its own enter.
    EXPECT_THAT(log, ElementsAre("a enter b", "a exit b", "a's enter goes on"));

    log.clear();
    a.GetComponent<ContactLog>()->onEnter = nullptr;
    bCollider.SetEnabled(true);
    Frame();
    EXPECT_THAT(log, ElementsAre("a enter b", "b enter a"));
}

// What a step reads of a collider that does not move is kept by the world: each change below, made
// between two steps to colliders that stay where they are, must reach the next step (and a query at once).
enum class Change { TriggerFlagOff, LayerIgnored, ParentDestroyed, ComponentDestroyed };

struct ChangeCase {
    const char* name;
    Change change;
};

// Names the case in test listings (the default would dump its bytes).
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class StillColliderChangeTest : public TriggerContactTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StillColliderChangeTest, EndsTheContactAtTheNextStepAndHidesItFromQueries) {
    Physics::SetAutoSimulation(false);
    Physics::IgnoreLayerCollision(8, 9);
    GameObject& holder = world.Create("holder");
    GameObject& pickup = Sphere("pickup", {0, 0, 0}, 1.0f, true, &holder.GetTransform());
    GameObject& player = Sphere("player", {0.5f, 0, 0}, 0.5f, false);
    player.SetLayer(9);
    Physics::Simulate();
    ASSERT_THAT(log, UnorderedElementsAre("pickup enter player", "player enter pickup"));
    log.clear();

    auto& collider = *pickup.GetComponent<SphereCollider>();
    switch (GetParam().change) {
        case Change::TriggerFlagOff:
            collider.SetIsTrigger(false);
            break;
        case Change::LayerIgnored:
            pickup.SetLayer(8);
            break;
        case Change::ParentDestroyed:
            Object::Destroy(holder);
            break;
        case Change::ComponentDestroyed:
            Object::Destroy(collider);
            break;
    }
    Physics::Simulate();
    EXPECT_THAT(log, ElementsAre("pickup exit player", "player exit pickup"));
    EXPECT_EQ(Physics::ContactCount(), 0u);
    const bool stillThere = GetParam().change == Change::TriggerFlagOff;
    EXPECT_EQ(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, 1 << 0), stillThere);
    EXPECT_EQ(Physics::OverlapSphere({0, -0.5f, 0}, 0.1f, 1 << 0).size(), stillThere ? 1u : 0u);
    Physics::Simulate();
    EXPECT_EQ(log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Changes, StillColliderChangeTest,
                         ::testing::Values(ChangeCase{"TriggerFlagOff", Change::TriggerFlagOff},
                                           ChangeCase{"LayerIgnored", Change::LayerIgnored},
                                           ChangeCase{"ParentDestroyed", Change::ParentDestroyed},
                                           ChangeCase{"ComponentDestroyed", Change::ComponentDestroyed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerContactTest, AColliderTakenOutFromUnderADestroyedParentTakesPartAgain) {
    Physics::SetAutoSimulation(false);
    GameObject& holder = world.Create("holder");
    GameObject& pickup = Sphere("pickup", {0, 0, 0}, 1.0f, true, &holder.GetTransform());
    Sphere("player", {0.5f, 0, 0}, 0.5f, false);
    Physics::Simulate();
    log.clear();

    Object::Destroy(holder);
    Physics::Simulate();
    EXPECT_THAT(log, ElementsAre("pickup exit player", "player exit pickup"));
    log.clear();
    pickup.GetTransform().SetParent(nullptr);  // the same place in the world, no longer on its way out
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    Physics::Simulate();
    EXPECT_THAT(log, ElementsAre("pickup enter player", "player enter pickup"));
    log.clear();
    // And back under the doomed holder: gone again without a move of its own.
    pickup.GetTransform().SetParent(&holder.GetTransform());
    Physics::Simulate();
    EXPECT_THAT(log, ElementsAre("pickup exit player", "player exit pickup"));
}

// Only the components that override a callback are called, in their order on the object; a listener added
// by the first side's callback still hears the second side's turn.
class EnterOnly : public Component {
public:
    explicit EnterOnly(std::vector<std::string>& log) : m_log(log) {}
    void OnTriggerEnter(Collider& other) override {
        m_log.push_back(Name() + " enter-only " + other.Name());
        if (!other.GetGameObject().GetComponent<ContactLog>()) other.GetGameObject().AddComponent<ContactLog>(m_log);
    }

private:
    std::vector<std::string>& m_log;
};

TEST_F(TriggerContactTest, EventsReachTheComponentsThatListenIncludingOnesAddedMeanwhile) {
    GameObject& a = world.Create("a");
    a.AddComponent<SphereCollider>().SetIsTrigger(true);
    a.AddComponent<EnterOnly>(log);
    a.AddComponent<ContactLog>(log);
    GameObject& b = world.Create("b");  // no listener until a's enter adds one
    b.GetTransform().SetPosition({0.5f, 0, 0});
    b.AddComponent<SphereCollider>();
    Frame();
    EXPECT_THAT(log, ElementsAre("a enter-only b", "a enter b", "b enter a"));
    log.clear();
    b.GetTransform().SetPosition({5, 0, 0});
    Frame();
    EXPECT_THAT(log, ElementsAre("a exit b", "b exit a"));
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

enum class GoneBy { DestroyParent, DestroyGrandparent };

class GoneAboveTest : public TriggerContactTest, public ::testing::WithParamInterface<GoneBy> {};

TEST_P(GoneAboveTest, EndsTheContactsOfEveryColliderBelow) {
    GameObject& root = world.Create("root");
    GameObject& middle = world.Create("middle", &root.GetTransform());
    Sphere("pickup", {0, 0, 0}, 1.0f, true, &middle.GetTransform());
    Sphere("player", {0.5f, 0, 0}, 0.5f, false);
    Frame();
    ASSERT_EQ(log.size(), 2u);
    log.clear();

    Object::Destroy(GetParam() == GoneBy::DestroyParent ? middle : root);
    Frame();
    EXPECT_THAT(log, UnorderedElementsAre("pickup exit player", "player exit pickup"));
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, GoneAboveTest, ::testing::Values(GoneBy::DestroyParent, GoneBy::DestroyGrandparent));

TEST_F(TriggerContactTest, ChildrenFollowTheirParentsFromStepToStep) {
    // Siblings share their parents' placement within a step; the next step must see where the parents went.
    GameObject& level = world.Create("level");
    GameObject& segment = world.Create("segment", &level.GetTransform());
    segment.GetTransform().SetLocalScale({2, 2, 2});
    for (int i = 0; i < 3; ++i)
        Sphere("coin" + std::to_string(i), {0, 0, 10.0f * i}, 0.25f, true, &segment.GetTransform());
    Sphere("player", {0, 0, 0}, 0.5f, false);
    Frame();
    EXPECT_THAT(log, UnorderedElementsAre("coin0 enter player", "player enter coin0"));

    log.clear();
    level.GetTransform().SetPosition({0, 0, -10});  // the coins are 20 apart in the world: coin1 is on the player
    Frame();
    EXPECT_THAT(log, ElementsAre("coin0 exit player", "player exit coin0", "coin1 enter player", "player enter coin1"));
    log.clear();
    level.GetTransform().SetPosition({0, 0, -20});
    Frame();
    EXPECT_THAT(log, ElementsAre("coin1 exit player", "player exit coin1", "coin2 enter player", "player enter coin2"));
}

// A collider freed by its object's teardown without having left (its object made it under one that is
// being destroyed, from OnDestroy) must not stay in the world to be read by the next step.
class SpawnsChildOnDestroy : public Component {
public:
    void OnDestroy() override {
        GameObject& child = GameObject::Create("late", &GetTransform());
        child.AddComponent<SphereCollider>().SetIsTrigger(true);
    }
};

TEST_F(TriggerContactTest, AColliderMadeDuringItsParentsTeardownDoesNotOutliveIt) {
    Sphere("player", {0, 0, 0}, 0.5f, false);
    GameObject& doomed = world.Create("doomed");
    doomed.AddComponent<SpawnsChildOnDestroy>();
    Object::DestroyImmediate(doomed);
    for (int i = 0; i < 3; ++i) Frame();  // under ASan: a freed collider left in the world is read here
    EXPECT_EQ(Physics::ColliderCount(), 1u);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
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

namespace {

// Two worlds in one process, stepped in turn: each has its own colliders, contacts and settings, and a
// collider always leaves the world it joined, whichever world is current when it goes.
TEST(PhysicsWorlds, KeepTheirCollidersContactsAndSettingsApart) {
    std::vector<std::string> log;
    auto pair = [&](TestWorld& w, const std::string& prefix) {
        w.Engine().SetFixedDeltaTime(kDt);
        platform::engine::WorldScope scope(w.Engine());
        GameObject& a = w.Create(prefix + "a");
        a.AddComponent<SphereCollider>().SetIsTrigger(true);
        a.AddComponent<ContactLog>(log);
        GameObject& b = w.Create(prefix + "b");
        b.GetTransform().SetPosition({0.5f, 0, 0});
        b.AddComponent<SphereCollider>();
        b.AddComponent<ContactLog>(log);
        return &b;
    };
    TestWorld first;
    TestWorld second;
    GameObject* firstB = pair(first, "1");
    pair(second, "2");
    platform::engine::WorldScope inSecond(second.Engine());
    Physics::IgnoreLayerCollision(0, 0);  // the second world only

    first.Step(kDt);
    second.Step(kDt);
    EXPECT_THAT(log, ElementsAre("1a enter 1b", "1b enter 1a"));
    EXPECT_EQ(Physics::ContactCount(), 0u);
    EXPECT_EQ(Physics::ColliderCount(), 2u);

    log.clear();
    firstB->SetActive(false);  // while the second world is current
    EXPECT_THAT(log, UnorderedElementsAre("1a exit 1b", "1b exit 1a"));
    EXPECT_EQ(Physics::ColliderCount(), 2u);
    {
        platform::engine::WorldScope inFirst(first.Engine());
        EXPECT_EQ(Physics::ColliderCount(), 1u);
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
    }
}

// A crowd of trigger balls whose callbacks destroy (now or at the end of the frame), deactivate, disable,
// re-enable and spawn balls, while some move every frame. Every listener that stays live must hear enter and
// exit alternately, and once the callbacks stop, the contacts heard must be exactly the overlapping pairs.
// Run under ASan: the contact loop must read nothing that a callback freed.
class Churn {
public:
    explicit Churn(TestWorld& world) : m_world(world) {}

    struct Ball;
    void Spawn(Vector3 at) {
        GameObject& go = m_world.Create("ball" + std::to_string(m_spawned++));
        go.GetTransform().SetPosition(at);
        auto& c = go.AddComponent<SphereCollider>();
        c.SetRadius(0.6f);
        c.SetIsTrigger(m_random() % 3 != 0);
        go.AddComponent<Ball>(*this);
        m_balls.emplace_back(go);
    }
    Vector3 RandomPoint() {
        std::uniform_real_distribution<float> d(-3.0f, 3.0f);
        return {d(m_random), d(m_random) * 0.3f, d(m_random)};
    }
    void React(GameObject& self, Collider& other) {
        // A few reactions a frame keep the crowd from dying out.
        if (m_budget == 0) return;
        --m_budget;
        GameObject& them = other.GetGameObject();
        switch (m_random() % 12) {
            case 0:
                Object::DestroyImmediate(them);
                break;
            case 1:
                Object::DestroyImmediate(self);
                break;
            case 2:
                Object::Destroy(self);
                break;
            case 3:
                them.SetActive(false);
                break;
            case 4:
                other.SetEnabled(false);
                break;
            case 5:
            case 6:
            case 7:
                Spawn(self.GetTransform().Position() + Vector3(0.3f, 0, 0));
                break;
            case 8:
            case 9:
                WakeOne();
                break;
            default:
                break;
        }
    }
    void WakeOne() {
        for (auto& ref : m_balls) {
            GameObject* go = ref.Get();
            if (!go || go->IsDestroyPending()) continue;
            if (!go->ActiveSelf()) {
                go->SetActive(true);
                return;
            }
            if (auto* c = go->GetComponent<SphereCollider>(); c && !c->Enabled()) {
                c->SetEnabled(true);
                return;
            }
        }
    }
    void Shuffle() {
        for (auto& ref : m_balls) {
            if (GameObject* go = ref.Get(); go && m_random() % 8 == 0) go->GetTransform().SetPosition(RandomPoint());
        }
    }
    // Pairs of live balls whose shapes overlap, by the same rules as the world (every ball is on layer 0).
    std::set<std::pair<uint64_t, uint64_t>> Overlapping() const {
        std::vector<Collider*> live;
        for (const auto& ref : m_balls) {
            GameObject* go = ref.Get();
            if (!go || go->IsDestroyPending()) continue;
            if (auto* c = go->GetComponent<SphereCollider>(); c && c->IsActiveAndEnabled()) live.push_back(c);
        }
        std::set<std::pair<uint64_t, uint64_t>> out;
        for (Collider* a : live) {
            for (Collider* b : live) {
                if (a == b || (!a->IsTrigger() && !b->IsTrigger())) continue;
                if (a->ComputeWorldShape().Overlaps(b->ComputeWorldShape()))
                    out.emplace(a->InstanceId(), b->InstanceId());
            }
        }
        return out;
    }
    // What the live balls have heard: (own collider, other collider) pairs currently entered.
    std::set<std::pair<uint64_t, uint64_t>> Heard() const;

    void NewFrame(int reactions) { m_budget = reactions; }
    int Made() const { return m_spawned; }
    std::vector<std::string>& Faults() { return m_faults; }

    struct Ball : Component {
        explicit Ball(Churn& churn) : churn(churn) {}
        void OnTriggerEnter(Collider& other) override {
            const uint64_t id = other.InstanceId();
            if (!inside.insert(id).second) churn.m_faults.push_back(Name() + " entered twice");
            churn.React(GetGameObject(), other);  // last: it may destroy this very component
        }
        void OnTriggerExit(Collider& other) override {
            if (inside.erase(other.InstanceId()) == 0) churn.m_faults.push_back(Name() + " exit without enter");
        }
        // A listener that is not live hears nothing, so it forgets what it was in.
        void OnDisable() override { inside.clear(); }
        Churn& churn;
        std::set<uint64_t> inside;
    };

private:
    TestWorld& m_world;
    std::mt19937 m_random{20240611};
    std::vector<Ref<GameObject>> m_balls;
    std::vector<std::string> m_faults;
    int m_spawned = 0;
    int m_budget = 0;
};

std::set<std::pair<uint64_t, uint64_t>> Churn::Heard() const {
    std::set<std::pair<uint64_t, uint64_t>> out;
    for (const auto& ref : m_balls) {
        GameObject* go = ref.Get();
        if (!go || go->IsDestroyPending()) continue;
        auto* c = go->GetComponent<SphereCollider>();
        auto* ball = go->GetComponent<Ball>();
        if (!c || !c->IsActiveAndEnabled() || !ball || !ball->IsActiveAndEnabled()) continue;
        for (uint64_t other : ball->inside) out.emplace(c->InstanceId(), other);
    }
    return out;
}

TEST(ContactChurn, CallbacksThatDestroyDeactivateAndSpawnLeaveEveryListenerBalanced) {
    TestWorld world;
    world.Engine().SetFixedDeltaTime(kDt);
    Churn churn(world);
    for (int i = 0; i < 40; ++i) churn.Spawn(churn.RandomPoint());
    for (int frame = 0; frame < 200; ++frame) {
        churn.Shuffle();
        churn.WakeOne();
        churn.NewFrame(2);
        world.Step(kDt);
    }
    churn.NewFrame(0);
    for (int i = 0; i < 20; ++i) churn.WakeOne();
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_THAT(churn.Faults(), IsEmpty());
    const auto overlapping = churn.Overlapping();
    EXPECT_GT(overlapping.size(), 10u) << "the scene should still be crowded; balls made: " << churn.Made();
    EXPECT_EQ(churn.Heard(), overlapping);
    EXPECT_EQ(Physics::ContactCount() * 2, overlapping.size());
}

}  // namespace
