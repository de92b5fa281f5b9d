// Component look-ups by type: the class itself, its base classes and the interfaces it implements, with
// the pointer each gives being the right part of the object under multiple inheritance.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Collider.h"
#include "support/TestWorld.h"

namespace {

using namespace platform::engine;
using testing_support::TestWorld;

// Interfaces with data of their own, so that each sits at its own offset within an implementing class.
struct IHealth {
    virtual ~IHealth() = default;
    virtual int Health() const = 0;
    int healthPad[3] = {1, 2, 3};
};
struct IScore {
    virtual ~IScore() = default;
    virtual int Score() const = 0;
    int scorePad = 7;
};
struct INeverImplemented {
    virtual ~INeverImplemented() = default;
};

struct Plain : Component {};
struct Base : Component {
    int baseValue = 10;
};
struct Middle : Base {
    int middleValue = 20;
};
// Component first, then two interfaces: both interfaces sit after the Component part.
struct Scored final : Middle, IHealth, IScore {
    int Health() const override { return 100; }
    int Score() const override { return 42; }
};
// An interface first: the Component part is not at the start of the object.
struct InterfaceFirst final : IScore, Component {
    int Score() const override { return 5; }
};

template <class T>
T* ByCast(Component& c) {
    return dynamic_cast<T*>(&c);
}

TEST(ComponentLookupTest, EachTypeFindsWhatTheLanguagesCastFinds) {
    TestWorld world;
    GameObject& go = world.Create("go");
    auto& plain = go.AddComponent<Plain>();
    auto& scored = go.AddComponent<Scored>();
    auto& first = go.AddComponent<InterfaceFirst>();

    // Twice: the first look-up of a type in a class learns the answer, the second uses what was learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (Component* c : std::vector<Component*>{&go.GetTransform(), &plain, &scored, &first}) {
            EXPECT_EQ(c->As<Component>(), ByCast<Component>(*c));
            EXPECT_EQ(c->As<Transform>(), ByCast<Transform>(*c));
            EXPECT_EQ(c->As<Plain>(), ByCast<Plain>(*c));
            EXPECT_EQ(c->As<Base>(), ByCast<Base>(*c));
            EXPECT_EQ(c->As<Middle>(), ByCast<Middle>(*c));
            EXPECT_EQ(c->As<Scored>(), ByCast<Scored>(*c));
            EXPECT_EQ(c->As<IHealth>(), ByCast<IHealth>(*c));
            EXPECT_EQ(c->As<IScore>(), ByCast<IScore>(*c));
            EXPECT_EQ(c->As<InterfaceFirst>(), ByCast<InterfaceFirst>(*c));
            EXPECT_EQ(c->As<INeverImplemented>(), nullptr);
            EXPECT_EQ(c->As<Collider>(), nullptr);
        }
    }

    // The interface pointers are the interface parts: calls through them reach the right code and data.
    IScore* score = go.GetComponent<IScore>();
    ASSERT_EQ(score, static_cast<IScore*>(&scored));
    EXPECT_NE(static_cast<void*>(score), static_cast<void*>(&scored));
    EXPECT_EQ(score->Score(), 42);
    EXPECT_EQ(score->scorePad, 7);
    IHealth* health = go.GetComponent<IHealth>();
    ASSERT_EQ(health, static_cast<IHealth*>(&scored));
    EXPECT_EQ(health->Health(), 100);
    EXPECT_EQ(health->healthPad[2], 3);
    EXPECT_EQ(go.GetComponent<Base>()->baseValue, 10);
    EXPECT_EQ(go.GetComponent<Middle>()->middleValue, 20);

    const std::vector<IScore*> scores = go.GetComponents<IScore>();
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0], static_cast<IScore*>(&scored));
    EXPECT_EQ(scores[1], static_cast<IScore*>(&first));
    EXPECT_EQ(scores[1]->Score(), 5);
    EXPECT_EQ(go.GetComponent<InterfaceFirst>(), &first);
    EXPECT_EQ(go.GetComponents<Component>().size(), 4u) << "the transform, and the three added";
}

TEST(ComponentLookupTest, EachWorldLearnsItsOwnAnswersAndAgrees) {
    // The same classes met in two worlds, in another order: every world answers alike.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        TestWorld world;
        GameObject& go = world.Create("go");
        if (order == 0) {
            go.AddComponent<Scored>();
            go.AddComponent<InterfaceFirst>();
        } else {
            go.AddComponent<InterfaceFirst>();
            go.AddComponent<Scored>();
        }
        ASSERT_NE(go.GetComponent<IHealth>(), nullptr);
        EXPECT_EQ(go.GetComponent<IHealth>()->Health(), 100);
        EXPECT_EQ(go.GetComponent<IScore>()->Score(), order == 0 ? 42 : 5);
        EXPECT_EQ(go.GetComponents<IScore>().size(), 2u);
        EXPECT_EQ(go.GetComponent<Base>(), go.GetComponent<Scored>());
    }
}

TEST(ComponentLookupTest, LookUpsInTheHierarchyKeepTheirOrderAndRules) {
    TestWorld world;
    GameObject& root = world.Create("root");
    auto& rootScore = root.AddComponent<InterfaceFirst>();
    GameObject& child = world.Create("child", &root.GetTransform());
    auto& childScored = child.AddComponent<Scored>();
    auto& childFirst = child.AddComponent<InterfaceFirst>();
    GameObject& hidden = world.Create("hidden", &child.GetTransform());
    auto& hiddenScored = hidden.AddComponent<Scored>();
    hidden.SetActive(false);
    GameObject& sibling = world.Create("sibling", &root.GetTransform());
    auto& siblingBase = sibling.AddComponent<Base>();

    const std::vector<IScore*> active = root.GetComponentsInChildren<IScore>();
    const std::vector<IScore*> expectedActive{&rootScore, &childScored, &childFirst};
    EXPECT_EQ(active, expectedActive);
    const std::vector<IScore*> all = root.GetComponentsInChildren<IScore>(true);
    const std::vector<IScore*> expectedAll{&rootScore, &childScored, &childFirst, &hiddenScored};
    EXPECT_EQ(all, expectedAll);
    const std::vector<Base*> bases = root.GetComponentsInChildren<Base>(true);
    const std::vector<Base*> expectedBases{&childScored, &hiddenScored, &siblingBase};
    EXPECT_EQ(bases, expectedBases);
    // Into a caller's vector: what it held goes, the rest is the same.
    std::vector<IScore*> into{&hiddenScored};
    root.GetComponentsInChildren(into);
    EXPECT_EQ(into, expectedActive);
    root.GetComponentsInChildren(into, true);
    EXPECT_EQ(into, expectedAll);

    EXPECT_EQ(root.GetComponentInChildren<IHealth>(), static_cast<IHealth*>(&childScored));
    EXPECT_EQ(hidden.GetComponentInParent<IScore>(), static_cast<IScore*>(&hiddenScored));
    EXPECT_EQ(sibling.GetComponentInParent<IScore>(), static_cast<IScore*>(&rootScore));
    EXPECT_EQ(sibling.GetComponentInParent<IHealth>(), nullptr);

    // A component on its way out is no longer found, under any of its types.
    Object::Destroy(childScored);
    EXPECT_EQ(child.GetComponent<IHealth>(), nullptr);
    EXPECT_EQ(child.GetComponent<IScore>(), static_cast<IScore*>(&childFirst));
    const std::vector<Middle*> middles = root.GetComponentsInChildren<Middle>(true);
    const std::vector<Middle*> expectedMiddles{&hiddenScored};
    EXPECT_EQ(middles, expectedMiddles);
}

TEST(ComponentLookupTest, ColliderFormsAreFoundAsColliders) {
    TestWorld world;
    GameObject& go = world.Create("go");
    auto& sphere = go.AddComponent<SphereCollider>();
    auto& box = go.AddComponent<BoxCollider>();
    EXPECT_EQ(go.GetComponent<Collider>(), &sphere);
    const std::vector<Collider*> colliders = go.GetComponents<Collider>();
    const std::vector<Collider*> expected{&sphere, &box};
    EXPECT_EQ(colliders, expected);
    EXPECT_EQ(go.GetComponent<BoxCollider>(), &box);
    EXPECT_EQ(go.GetComponent<CapsuleCollider>(), nullptr);
}

}  // namespace
