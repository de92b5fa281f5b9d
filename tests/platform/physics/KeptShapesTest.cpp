// The physics world keeps every collider's shape between steps and finds query candidates through a grid:
// whatever moves, turns, grows, changes parent, leaves or comes back in between, each query and each step
// must answer exactly what a look at every collider's shape of the moment answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/Physics.h"
#include "support/TestWorld.h"

using namespace platform::engine;
using testing_support::TestWorld;

namespace {

// A small linear congruential generator whose unsigned arithmetic wraps at 32 bits, so a given
// seed yields the same sequence on every run and a failing round can be repeated.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed) {}
    float Unit() {
        m_state = m_state * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give a value from 0 up to but not including 1. A float holds
        // 24 bits exactly, and the dropped low bits are the least random ones of such a generator.
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // n must be above 0, since the result is taken modulo n.
    int Below(int n) { return static_cast<int>(Unit() * static_cast<float>(n)) % n; }
    // The braces matter: they fix the order of the three draws as x, y, z, which the arguments of
    // an ordinary call would not.
    Vector3 InBox(Vector3 lo, Vector3 hi) { return {Range(lo.x, hi.x), Range(lo.y, hi.y), Range(lo.z, hi.z)}; }

private:
    uint32_t m_state;
};

// Looks up through the ancestors because destroying a parent takes its children along. Such
// colliders stay in the lists until the frame ends, so the brute-force side has to leave them out
// by itself.
bool Gone(const Collider& c) {
    if (c.IsDestroyPending()) return true;
    for (const GameObject* go = &c.GetGameObject(); go; go = go->Parent()) {
        if (go->IsDestroyPending()) return true;
    }
    return false;
}

// The one filter for all brute-force answers: active and enabled, not gone, on a layer in the
// mask, and a trigger only if triggers are wanted.
bool Counts(const Collider& c, int layerMask, bool hitTriggers) {
    return c.IsActiveAndEnabled() && !Gone(c) && LayerMask(layerMask).Contains(c.GetGameObject().Layer()) &&
           (hitTriggers || !c.IsTrigger());
}

// A level: a root, segments under it, colliders of every form under the segments, a few long enough to
// cross many cells of any grid.
class KeptShapes : public ::testing::Test {
protected:
    KeptShapes() {
        // Steps then happen only where a test calls Physics::Simulate(), which decides what has
        // changed since the last one.
        Physics::SetAutoSimulation(false);
        level = &world.Create("level").GetTransform();
        for (int s = 0; s < 6; ++s) {
            segments.push_back(&world.Create("segment", level).GetTransform());
            // Segments start at z = 0, 60, ... 300. With local z from -5 to 65 the colliders'
            // origins first lie between -5 and 365, neighbouring segments overlapping a little;
            // the query ranges below span a bit more.
            segments.back()->SetLocalPosition({0, 0, 60.0f * static_cast<float>(s)});
        }
        for (int i = 0; i < 120; ++i) AddCollider(i);
    }

    // The form follows from i % 4, while place, turn, scale, layer and size are drawn from rng.
    // Expects i >= 0 and the segments to exist already.
    void AddCollider(int i) {
        GameObject& go = world.Create("c" + std::to_string(i), segments[static_cast<size_t>(rng.Below(6))]);
        go.GetTransform().SetLocalPosition(rng.InBox({-6, -1, -5}, {6, 3, 65}));
        go.GetTransform().SetLocalEulerAngles(rng.InBox({-40, -180, -40}, {40, 180, 40}));
        go.GetTransform().SetLocalScale(rng.InBox({0.5f, 0.5f, 0.5f}, {2, 2, 2}));
        go.SetLayer(rng.Below(3));
        Collider* c = nullptr;
        switch (i % 4) {
            case 0:
                c = &go.AddComponent<SphereCollider>();
                static_cast<SphereCollider*>(c)->SetRadius(rng.Range(0.2f, 2));
                break;
            case 1: {
                // Within this case the strip needs i % 20 == 1, so the first 120 colliders hold
                // six: 1, 21, 41, 61, 81 and 101.
                auto& box = go.AddComponent<BoxCollider>();
                // Every tenth a long strip of road, across many cells.
                box.SetSize(i % 10 == 1 ? Vector3(8, 0.5f, 300) : rng.InBox({0.2f, 0.2f, 0.2f}, {4, 2, 4}));
                c = &box;
                break;
            }
            case 2: {
                auto& capsule = go.AddComponent<CapsuleCollider>();
                capsule.SetRadius(rng.Range(0.2f, 1));
                capsule.SetHeight(rng.Range(0.5f, 5));
                capsule.SetDirection(static_cast<CapsuleCollider::Axis>(rng.Below(3)));
                c = &capsule;
                break;
            }
            default: {
                auto& sphere = go.AddComponent<SphereCollider>();
                // Off its object's origin, so turning or scaling the object also moves the sphere.
                // The radius stays at the component's default.
                sphere.SetCenter(rng.InBox({-1, -1, -1}, {1, 1, 1}));
                c = &sphere;
                break;
            }
        }
        // About half are triggers. Contacts need at least one trigger in the pair, and queries are
        // run both with and without them.
        c->SetIsTrigger(rng.Unit() < 0.5f);
        colliders.push_back(c);
    }

    // One change of the kinds a game makes between queries.
    void Change() {
        // May pick a collider already destroyed in this frame; it is still in the list and its
        // memory is still there.
        Collider& c = *colliders[static_cast<size_t>(rng.Below(static_cast<int>(colliders.size())))];
        Transform& t = c.GetTransform();
        switch (rng.Below(12)) {
            case 0:
                t.SetLocalPosition(t.LocalPosition() + rng.InBox({-3, -1, -9}, {3, 1, 9}));
                break;
            case 1:
                t.SetPosition(rng.InBox({-6, -1, 0}, {6, 3, 360}));
                break;
            case 2:
                t.Rotate(rng.InBox({-30, -90, -30}, {30, 90, 30}));
                break;
            case 3:
                t.SetLocalScale(rng.InBox({0.3f, 0.3f, 0.3f}, {3, 3, 3}));
                break;
            case 4: {
                Transform& segment = *segments[static_cast<size_t>(rng.Below(6))];
                // Moves every collider under the segment without touching any of their own
                // transforms.
                segment.SetLocalPosition(segment.LocalPosition() + rng.InBox({-2, -1, -20}, {2, 1, 20}));
                break;
            }
            case 5:
                // Turns the whole level, so all colliders shift at once; far down the track even a
                // few degrees carry them a long way sideways.
                level->SetLocalEulerAngles({0, rng.Range(-10, 10), 0});
                break;
            case 6:
                // About half the time the second argument is false: the local numbers stay and the
                // collider jumps in world space along with its new parent.
                t.SetParent(segments[static_cast<size_t>(rng.Below(6))], rng.Unit() < 0.5f);
                break;
            case 7:
                if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
                    sphere->SetRadius(rng.Range(0.1f, 3));
                    sphere->SetCenter(rng.InBox({-2, -2, -2}, {2, 2, 2}));
                } else if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
                    box->SetSize(rng.InBox({0.1f, 0.1f, 0.1f}, {6, 3, 30}));
                } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
                    capsule->SetHeight(rng.Range(0.1f, 8));
                    capsule->SetDirection(static_cast<CapsuleCollider::Axis>(rng.Below(3)));
                }
                break;
            case 8:
                c.SetEnabled(!c.Enabled());
                break;
            case 9:
                c.GetGameObject().SetActive(!c.GetGameObject().ActiveSelf());
                break;
            case 10:
                c.GetGameObject().SetLayer(rng.Below(3));
                c.SetIsTrigger(!c.IsTrigger());
                break;
            default:
                // Gone at once for queries and steps, freed at the end of the frame.
                if (!Gone(c)) {
                    Object::Destroy(c.GetGameObject());
                    // Noted once only, thanks to the check above, and taken out of colliders after
                    // the frame has ended.
                    destroyed.push_back(&c);
                }
                break;
        }
    }

    // The nearest hit over every collider's shape of the moment; equal distances go to the older collider.
    const Collider* BruteRaycast(Vector3 origin, Vector3 direction, float maxDistance, int mask, bool triggers,
                                 float* distance) const {
        // Returns null when nothing is hit, and then leaves *distance unwritten. Ties are settled
        // by InstanceId, so the result does not depend on the order of the list.
        const Collider* best = nullptr;
        for (const Collider* c : colliders) {
            if (!Counts(*c, mask, triggers)) continue;
            RaycastHit hit;
            if (!c->Raycast(origin, direction, maxDistance, &hit)) continue;
            if (best &&
                (hit.distance > *distance || (hit.distance == *distance && c->InstanceId() > best->InstanceId()))) {
                continue;
            }
            best = c;
            *distance = hit.distance;
        }
        return best;
    }

    // Each of the 40 turns compares one ray and one sphere query with the brute-force answer. It
    // changes nothing in the world but moves rng on, so the number of draws here affects all later
    // changes.
    void ExpectQueriesMatch() {
        for (int q = 0; q < 40; ++q) {
            // Every fifth query sees all layers, the others just one of layers 0 to 2.
            const int mask = q % 5 == 0 ? Physics::kAllLayers : 1 << rng.Below(3);
            // Even q are the ground rays and the whole-track rays below, so those include
            // triggers; the rays in random directions ignore them.
            const bool triggers = q % 2 == 0;
            const auto rule = triggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
            Vector3 origin;
            Vector3 direction;
            float maxDistance = 0;
            switch (q % 4) {
                case 0:  // a follower's ground ray
                    origin = rng.InBox({-8, 5, -10}, {8, 8, 380});
                    direction = {0, -1, 0};
                    maxDistance = 10;
                    break;
                case 1:  // anywhere, any way, a short way
                    origin = rng.InBox({-10, -3, -20}, {10, 6, 380});
                    direction = rng.InBox({-1, -1, -1}, {1, 1, 1});
                    maxDistance = rng.Range(0.5f, 30);
                    break;
                case 2:  // along the whole track
                    origin = rng.InBox({-4, 0, -50}, {4, 2, -40});
                    direction = {rng.Range(-0.02f, 0.02f), 0, 1};
                    maxDistance = Physics::kInfinity;
                    break;
                default:
                    origin = rng.InBox({-10, -3, -20}, {10, 6, 380});
                    direction = rng.InBox({-1, -1, -1}, {1, 1, 1});
                    maxDistance = Physics::kInfinity;
                    break;
            }
            // A drawn direction can come out close to zero, where normalizing is unreliable, so a
            // fixed one takes its place.
            if (glm::length(direction) < 0.1f) direction = {1, 0, 0};
            SCOPED_TRACE("query " + std::to_string(q));
            float expectedDistance = 0;
            const Collider* expected = BruteRaycast(origin, direction, maxDistance, mask, triggers, &expectedDistance);
            RaycastHit hit;
            const bool found = Physics::Raycast(origin, direction, maxDistance, mask, &hit, rule);
            ASSERT_EQ(found, expected != nullptr);
            if (found) {
                EXPECT_EQ(hit.collider, expected);
                // Exact equality on purpose: keeping shapes and searching a grid may change which
                // colliders are tried, not the numbers a hit yields.
                EXPECT_EQ(hit.distance, expectedDistance);
            }

            const Vector3 centre = rng.InBox({-8, -2, -10}, {8, 4, 380});
            // Six of the 40 spheres, at q = 0, 7, ... 35, have radius 200 and take in a large part
            // of the track; the rest stay between 0 and 6.
            const float radius = q % 7 == 0 ? 200.0f : rng.Range(0, 6);
            // With only centre and radius set, the shape serves as the query sphere.
            WorldShape probe;
            probe.center = centre;
            probe.radius = radius;
            std::vector<Collider*> near;
            for (Collider* c : colliders) {
                if (Counts(*c, mask, triggers) && c->ComputeWorldShape().Overlaps(probe)) near.push_back(c);
            }
            // The query's answer is compared element by element, so its order by InstanceId is
            // part of what is tested.
            std::sort(near.begin(), near.end(),
                      [](Collider* x, Collider* y) { return x->InstanceId() < y->InstanceId(); });
            EXPECT_EQ(Physics::OverlapSphere(centre, radius, mask, rule), near);
        }
    }

    // Counts each unordered pair once, as j starts after i. Pairs of two solid colliders and pairs
    // on layers set to ignore each other do not count. This looks at 7140 pairs for 120 colliders.
    size_t BruteContacts() const {
        size_t count = 0;
        for (size_t i = 0; i < colliders.size(); ++i) {
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                const Collider& a = *colliders[i];
                const Collider& b = *colliders[j];
                if (!Counts(a, Physics::kAllLayers, true) || !Counts(b, Physics::kAllLayers, true)) continue;
                if (!a.IsTrigger() && !b.IsTrigger()) continue;
                if (&a.GetGameObject() == &b.GetGameObject()) continue;
                if (Physics::GetIgnoreLayerCollision(a.GetGameObject().Layer(), b.GetGameObject().Layer())) continue;
                if (a.ComputeWorldShape().Overlaps(b.ComputeWorldShape())) ++count;
            }
        }
        return count;
    }

    TestWorld world;
    // The fixed seed drives both the level and the whole run, so adding, removing or reordering a
    // draw changes everything after it.
    Rng rng{20240101};
    Transform* level = nullptr;
    std::vector<Transform*> segments;
    // Plain pointers to components that the world frees at the end of a frame, so destroyed ones
    // must be removed before anything next reads through the list.
    std::vector<Collider*> colliders;
    std::vector<Collider*> destroyed;
};

// Layers 1 and 2 ignore each other, so the contact count depends on layers too. The first step
// comes before any change, so that shapes have been kept which the changes can make stale.
TEST_F(KeptShapes, QueriesAndStepsAnswerAsTheShapesOfTheMoment) {
    Physics::IgnoreLayerCollision(1, 2);
    Physics::Simulate();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Changes before a query, between queries of one frame, and before a step.
        for (int i = 0; i < 6; ++i) Change();
        ExpectQueriesMatch();
        for (int i = 0; i < 3; ++i) Change();
        Physics::Simulate();
        // Compared right after the step, before anything else can move.
        EXPECT_EQ(Physics::ContactCount(), BruteContacts());
        ExpectQueriesMatch();
        if (round % 5 == 4) {
            // The end of the frame frees what was destroyed: forget it, and bring new colliders in.
            world.Step();
            // Compares pointer values only and never follows them, which matters because these
            // colliders no longer exist.
            for (Collider* gone : destroyed) std::erase(colliders, gone);
            destroyed.clear();
            // The list grows by one with each call, so the five indices are consecutive and bring
            // in each of the four forms at least once.
            for (int i = 0; i < 5; ++i) AddCollider(static_cast<int>(colliders.size()) + round);
        }
    }
}

// A collider that a caller moves, turns or reshapes after a step is found where it is now, not where the
// step left it, even across the whole track; and one that leaves is found no more.
TEST(KeptShapesQuery, FindsWhatMovedSinceTheStep) {
    TestWorld fresh;
    Physics::SetAutoSimulation(false);
    GameObject& parent = fresh.Create("parent");
    GameObject& go = fresh.Create("ball", &parent.GetTransform());
    auto& ball = go.AddComponent<SphereCollider>();
    ball.SetRadius(0.5f);
    // The only step in this test: everything below has to be noticed by the queries themselves.
    Physics::Simulate();
    // Casts from 5 above the place to 5 below it, so with radius 0.5 it finds the ball only when
    // it is nearly on that spot in x and z.
    const auto hitsAt = [](Vector3 where) {
        RaycastHit hit;
        return Physics::Raycast(where + Vector3(0, 5, 0), {0, -1, 0}, 10, Physics::kAllLayers, &hit) ? hit.collider
                                                                                                     : nullptr;
    };
    ASSERT_EQ(hitsAt({0, 0, 0}), &ball);

    go.GetTransform().SetLocalPosition({0, 0, 250});
    EXPECT_EQ(hitsAt({0, 0, 0}), nullptr);
    EXPECT_EQ(hitsAt({0, 0, 250}), &ball);

    // Only the parent moves; the ball's own local position stays (0, 0, 250).
    parent.GetTransform().SetLocalPosition({40, 0, 0});
    EXPECT_EQ(hitsAt({0, 0, 250}), nullptr);
    EXPECT_EQ(hitsAt({40, 0, 250}), &ball);

    // The quarter turn swings the local offset of 250 from z to x, giving 40 + 250 = 290.
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(hitsAt({40, 0, 250}), nullptr);
    EXPECT_EQ(hitsAt({290, 0, 0}), &ball);

    GameObject& other = fresh.Create("other");
    other.GetTransform().SetLocalPosition({-100, 0, 0});
    // Passing false keeps the local position, so the ball lands at (-100, 0, 0) + (0, 0, 250).
    go.GetTransform().SetParent(&other.GetTransform(), false);
    EXPECT_EQ(hitsAt({290, 0, 0}), nullptr);
    EXPECT_EQ(hitsAt({-100, 0, 250}), &ball);

    // The centre offset adds to the object's place: z = 250 + 30 = 280.
    ball.SetCenter({0, 0, 30});
    EXPECT_EQ(hitsAt({-100, 0, 280}), &ball);
    ball.SetRadius(12);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-100, 50, 270}, {0, -1, 0}, 100, Physics::kAllLayers, &hit))
        << "grown over cells it did not cover";
    EXPECT_EQ(hit.collider, &ball);
    // The ray passes 10 from the centre of a sphere of radius 12 and enters √(144 - 100) ≈ 6.63
    // above it, so about 43.37 below its start at y = 50.
    EXPECT_FLOAT_EQ(hit.distance, 50 - std::sqrt(12.0f * 12 - 10 * 10));
    ball.SetRadius(0.5f);

    ball.SetEnabled(false);
    EXPECT_EQ(hitsAt({-100, 0, 280}), nullptr);
    ball.SetEnabled(true);
    EXPECT_EQ(hitsAt({-100, 0, 280}), &ball);
    // Destroys the parent, not the ball, and the ball must vanish from queries at once, before the
    // frame ends.
    Object::Destroy(other);
    EXPECT_EQ(hitsAt({-100, 0, 280}), nullptr);
}

}  // namespace
