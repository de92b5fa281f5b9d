// One fixed step of trigger contacts for 500 trigger spheres, 200 of them moving, against the least a
// sort-and-sweep can do for the same spheres. Ratios at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <vector>

#include "RatioReporter.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"

using namespace platform::engine;

namespace {

constexpr int kColliders = 500;
// The first 200 spheres created are the moving ones, here and in the baseline, so both move the
// same spheres.
constexpr int kMoving = 200;
constexpr float kRadius = 0.5f;
constexpr int kSegments = 20;  // level layout: a root, segments under it, pickups under the segments

// Pickups strewn along a runner's track: 8 wide, 2 high, 400 long.
std::vector<Vector3> Layout() {
    // The fixed seed gives the engine runs and the baseline the same spheres.
    uint32_t state = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps modulo 2^32, which is what keeps the sequence going without
        // undefined behaviour.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays in
        // [0, 1) and cannot round up to 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Vector3> out;
    // A braced list is evaluated left to right, so the three draws go to x, y and z in that order.
    // The ranges are x in [-4, 4), y in [0, 2) and z in [0, 400).
    for (int i = 0; i < kColliders; ++i) out.push_back({next() * 8 - 4, next() * 2, next() * 400});
    return out;
}

// The movers sway back and forth along the track by a step's worth of running.
Vector3 Sway(int64_t tick) {
    // The offset is added to a resting position and does not accumulate: odd ticks give +0.2 and
    // even ticks -0.2, so from the second step on a mover travels 0.4 per step and never drifts
    // away.
    return {0, 0, (tick & 1) ? 0.2f : -0.2f};
}

// Builds the scene outside the timed loop, then times moving the 200 spheres plus one physics
// step. With inLevel the spheres sit at the same places but two levels deep, so the difference
// between the two runs is the cost of the hierarchy.
void RunSteps(benchmark::State& state, bool inLevel) {
    ManualClock clock;
    Engine engine(&clock);
    // Stepping is left to the explicit Simulate calls below.
    Physics::SetAutoSimulation(false);
    const std::vector<Vector3> base = Layout();
    Transform* segments[kSegments] = {};
    if (inLevel) {
        GameObject& level = GameObject::Create("level");
        level.GetTransform().SetPosition({0, 0, 0});
        for (int s = 0; s < kSegments; ++s) {
            segments[s] = &GameObject::Create("segment", &level.GetTransform()).GetTransform();
            // Segments start 20 apart: segment 6 is at z = 120.
            segments[s]->SetLocalPosition({0, 0, 400.0f * static_cast<float>(s) / kSegments});
        }
    }
    std::vector<Transform*> movers;
    for (int i = 0; i < kColliders; ++i) {
        const auto at = base[static_cast<size_t>(i)];
        // Picks the segment whose stretch holds the sphere: z = 130 gives 130 / 400 * 20 = 6.5, so
        // segment 6. The min caps the index at 19, the last slot, should the division round up to
        // 20.
        Transform* parent =
            inLevel ? segments[std::min(kSegments - 1, static_cast<int>(at.z / 400 * kSegments))] : nullptr;
        GameObject& go = GameObject::Create("pickup", parent);
        go.GetTransform().SetPosition(at);
        auto& sphere = go.AddComponent<SphereCollider>();
        sphere.SetRadius(kRadius);
        sphere.SetIsTrigger(true);
        if (i < kMoving) movers.push_back(&go.GetTransform());
    }
    // Resting positions are taken relative to the parent, because the loop writes local positions.
    // The segments are only shifted, not turned or scaled, so a local sway is the same sway in the
    // world.
    std::vector<Vector3> local;
    for (Transform* t : movers) local.push_back(t->LocalPosition());
    // An untimed first step finds the initial contacts, so the loop measures steady steps and not
    // the first discovery.
    Physics::Simulate();
    int64_t tick = 0;
    for (auto _ : state) {
        const Vector3 sway = Sway(++tick);
        for (size_t i = 0; i < movers.size(); ++i) movers[i]->SetLocalPosition(local[i] + sway);
        Physics::Simulate();
    }
    state.counters["contacts"] = static_cast<double>(Physics::ContactCount());
}

void BM_PhysicsStep500Triggers200Moving(benchmark::State& state) {
    RunSteps(state, false);
}
BENCHMARK(BM_PhysicsStep500Triggers200Moving)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep500TriggersInALevelHierarchy(benchmark::State& state) {
    RunSteps(state, true);
}
BENCHMARK(BM_PhysicsStep500TriggersInALevelHierarchy)->Unit(benchmark::kMicrosecond);

// A flat array of positions, boxes around them, last step's order re-sorted by insertion, a sweep along the
// track, the exact sphere test, and the sorted pairs compared with last step's to find the contacts that
// started and ended: what any trigger step must do, without objects, layers, shapes or events.
void BM_BaselineMinimalSortAndSweep500(benchmark::State& state) {
    struct Box {
        Vector3 min;
        Vector3 max;
    };
    const std::vector<Vector3> base = Layout();
    std::vector<Vector3> positions = base;
    std::vector<Box> boxes(positions.size());
    std::vector<uint32_t> order(positions.size());
    // Sorting once by z before the loop leaves the insertion sort below with nearly ordered input
    // from the first step.
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return positions[x].z < positions[y].z; });
    std::vector<uint64_t> pairs;
    std::vector<uint64_t> last;
    std::vector<uint64_t> started;
    std::vector<uint64_t> ended;
    // Squared distance at which two spheres touch, (2 * 0.5)^2 = 1, so the exact test needs no
    // square root.
    constexpr float reach = (2 * kRadius) * (2 * kRadius);
    int64_t tick = 0;
    for (auto _ : state) {
        const Vector3 sway = Sway(++tick);
        for (int i = 0; i < kMoving; ++i) positions[static_cast<size_t>(i)] = base[static_cast<size_t>(i)] + sway;
        for (size_t i = 0; i < positions.size(); ++i) boxes[i] = {positions[i] - kRadius, positions[i] + kRadius};
        // Insertion sort on the near edge of each box. The order survives from the last step and
        // movers shift by at most 0.4, so few entries move. The strict comparison leaves equal
        // keys where they are.
        for (size_t i = 1; i < order.size(); ++i) {
            const uint32_t slot = order[i];
            const float key = boxes[slot].min.z;
            size_t j = i;
            for (; j > 0 && boxes[order[j - 1]].min.z > key; --j) order[j] = order[j - 1];
            order[j] = slot;
        }
        pairs.clear();
        for (size_t oi = 0; oi < order.size(); ++oi) {
            const Box& a = boxes[order[oi]];
            for (size_t oj = oi + 1; oj < order.size(); ++oj) {
                const Box& b = boxes[order[oj]];
                // The boxes are sorted by min.z, so once one starts beyond the end of a, all later
                // ones do too. With a at z = 10, ending at 10.5, a box starting at 10.7 ends the
                // scan.
                if (b.min.z > a.max.z) break;
                if (b.min.x > a.max.x || a.min.x > b.max.x || b.min.y > a.max.y || a.min.y > b.max.y) continue;
                const Vector3 d = positions[order[oi]] - positions[order[oj]];
                if (glm::dot(d, d) > reach) continue;
                // Smaller index in the high half, larger in the low half: slots 7 and 3 give 3 <<
                // 32 | 7 whichever came first in the sweep, so a pair keeps its key between steps.
                // The 64-bit type is needed for the shift by 32.
                const uint64_t lo = std::min(order[oi], order[oj]);
                const uint64_t hi = std::max(order[oi], order[oj]);
                pairs.push_back(lo << 32 | hi);
            }
        }
        // Both set_difference calls need sorted ranges; the sweep emits pairs in z order, not key
        // order.
        std::sort(pairs.begin(), pairs.end());
        started.clear();
        ended.clear();
        std::set_difference(pairs.begin(), pairs.end(), last.begin(), last.end(), std::back_inserter(started));
        std::set_difference(last.begin(), last.end(), pairs.begin(), pairs.end(), std::back_inserter(ended));
        // Keeps this step's pairs for the next comparison and hands the old buffer back for reuse;
        // it is cleared before being filled again.
        std::swap(pairs, last);
        benchmark::DoNotOptimize(started.size() + ended.size());
    }
    // After the swap the final step's pairs are in last, not in pairs.
    state.counters["contacts"] = static_cast<double>(last.size());
}
BENCHMARK(BM_BaselineMinimalSortAndSweep500)->Unit(benchmark::kMicrosecond);

}  // namespace

// Both engine runs are paired with the same baseline, so their ratios can be compared directly.
int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"physics step 500 triggers (200 moving) vs minimal sort-and-sweep",
                                     "BM_PhysicsStep500Triggers200Moving", "BM_BaselineMinimalSortAndSweep500"},
                                    {"the same under a level root and 20 segments",
                                     "BM_PhysicsStep500TriggersInALevelHierarchy", "BM_BaselineMinimalSortAndSweep500"},
                                });
}
