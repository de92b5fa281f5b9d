/*
 * Checks the static LayerMask and Physics queries, which act on whichever world is current. The
 * layer tests map names to numbers and masks and show that names belong to one world. The scene
 * tests stack four colliders along the y axis, so the expected hits follow from their heights,
 * then vary the mask, trigger rule, range and start point.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Collider.h"
#include "platform/engine/Physics.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing::ElementsAre;
using testing_support::TestWorld;

namespace {

class LayerNames : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(LayerNames, MapNamesToLayersAndMasks) {
    LayerMask::SetLayerName(8, "Player");
    LayerMask::SetLayerName(9, "Ground");
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), Physics::kIgnoreRaycastLayer);
    // Unknown and empty names both give -1, although layers without a name read back as an empty
    // string.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Ground");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Unknown names add no bits: "Nope" is skipped, leaving 256 + 512 = 768.
    EXPECT_EQ(LayerMask::GetMask("Player", "Ground", "Nope"), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask(), 0);

    const LayerMask mask = LayerMask::GetMask("Ground");
    EXPECT_TRUE(mask.Contains(9));
    EXPECT_FALSE(mask.Contains(8));
    // Layers run from 0 to 31, so even a full mask must not claim 32.
    EXPECT_FALSE(LayerMask(Physics::kAllLayers).Contains(32));

    // Setting an empty name removes the old one from lookup.
    LayerMask::SetLayerName(8, "");
    EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
}

TEST_F(LayerNames, BelongToTheirWorld) {
    LayerMask::SetLayerName(8, "Player");
    {
        TestWorld other;  // current while it lives
        EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
        EXPECT_EQ(LayerMask::NameToLayer("Water"), 4) << "a new world starts with the built-in names";
        LayerMask::SetLayerName(8, "Enemy");
        // Makes the first world current again while the other still lives; declared later, this
        // scope ends before the other world does.
        platform::engine::WorldScope first(world.Engine());
        EXPECT_EQ(LayerMask::LayerToName(8), "Player");
    }
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
}

// From high above, straight down: a trigger ball, a crate, the ground, and a ball on the Ignore Raycast layer.
class RaycastScene : public ::testing::Test {
protected:
    // Default boxes and spheres reach 0.5 above their centres, which gives the tops noted below.
    RaycastScene() {
        LayerMask::SetLayerName(9, "Ground");
        LayerMask::SetLayerName(10, "Props");
        Add<BoxCollider>("ground", {0, 0, 0}, 9).SetSize({10, 1, 10});          // top at 0.5
        crate = &Add<BoxCollider>("crate", {0, 2, 0}, 10).GetGameObject();      // top at 2.5
        Add<SphereCollider>("sensor", {0, 4, 0}, 9).SetIsTrigger(true);         // top at 4.5
        Add<SphereCollider>("ghost", {0, 6, 0}, Physics::kIgnoreRaycastLayer);  // top at 6.5
    }
    template <class T>
    T& Add(const std::string& name, Vector3 position, int layer) {
        GameObject& go = world.Create(name);
        go.GetTransform().SetPosition(position);
        go.SetLayer(layer);
        return go.AddComponent<T>();
    }

    TestWorld world;
    // Owned by the world; kept for the test that destroys it.
    GameObject* crate = nullptr;
};

// A ray from y = 10 travels 10 minus the top it meets: 3.5 to the ghost, 5.5 to the sensor, 7.5 to
// the crate, 9.5 to the ground. The short ray ends at 5, before the sensor, and the default layers
// leave out the nearer ghost.
TEST_F(RaycastScene, ReturnsTheNearestHitThatPassesTheMaskAndTriggerRule) {
    struct Case {
        const char* what;
        int mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expected;  // null: no hit
        float distance;
    };
    const int ground = LayerMask::GetMask("Ground");
    const Case cases[] = {
        {"default layers, triggers by the global rule", Physics::kDefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, Physics::kInfinity, "sensor", 5.5f},
        {"triggers ignored", Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, Physics::kInfinity,
         "crate", 7.5f},
        {"ground only", ground, QueryTriggerInteraction::Ignore, Physics::kInfinity, "ground", 9.5f},
        {"ground only, triggers too", ground, QueryTriggerInteraction::Collide, Physics::kInfinity, "sensor", 5.5f},
        {"every layer", Physics::kAllLayers, QueryTriggerInteraction::Collide, Physics::kInfinity, "ghost", 3.5f},
        {"too short", Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, 5.0f, nullptr, 0},
        {"nothing", 0, QueryTriggerInteraction::Collide, Physics::kInfinity, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction has length 3, yet distances must come out in world units.
        const bool found = Physics::Raycast({0, 10, 0}, {0, -3, 0}, c.maxDistance, c.mask, &hit, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->Name(), c.expected);
        EXPECT_FLOAT_EQ(hit.distance, c.distance);
        EXPECT_FLOAT_EQ(hit.point.y, 10 - c.distance);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    }

    // The call below leaves out the trigger argument, so it follows the global rule and now passes
    // through the sensor to the crate.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::kInfinity, Physics::kDefaultRaycastLayers, &hit));
    EXPECT_EQ(hit.collider->Name(), "crate");
}

TEST_F(RaycastScene, SkipsWhatTheRayStartsInAndWhatIsOnItsWayOut) {
    RaycastHit hit;
    // Starts at the crate's centre, so the crate is skipped; the ground's top at 0.5 is 1.5 below.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, 10, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider->Name(), "ground");
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);

    Object::Destroy(*crate);  // still there until the end of the frame, but no longer hit
    // Starts between the crate's top at 2.5 and the sensor's bottom at 3.5, so a crate still
    // counted would be hit first.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider->Name(), "ground");

    // A zero direction gives no ray and so no hit, even with colliders below.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, 100, Physics::kAllLayers, &hit));
}

TEST_F(RaycastScene, OverlapSphereListsTouchingCollidersInCreationOrder) {
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->Name());
        return out;
    };
    // The sphere spans y from 2 to 4, reaching the crate and the sensor but not the ground's top
    // at 0.5. ElementsAre also checks the order.
    EXPECT_THAT(names(Physics::OverlapSphere({0, 3, 0}, 1.0f)), ElementsAre("crate", "sensor"));
    EXPECT_THAT(names(Physics::OverlapSphere({0, 3, 0}, 1.0f, Physics::kAllLayers, QueryTriggerInteraction::Ignore)),
                ElementsAre("crate"));
    // Radius 3 spans 0 to 6 and touches the crate too, but the mask keeps layer 9, which the
    // ground and sensor share.
    EXPECT_THAT(names(Physics::OverlapSphere({0, 3, 0}, 3.0f, LayerMask::GetMask("Ground"))),
                ElementsAre("ground", "sensor"));
}

}  // namespace
