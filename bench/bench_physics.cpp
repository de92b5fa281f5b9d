// One fixed step of trigger contacts for 500 trigger spheres, 200 of them moving, against a brute-force
// all-pairs sphere-overlap loop over the same positions. Ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"

using namespace platform::engine;

namespace {

constexpr int kColliders = 500;
constexpr int kMoving = 200;
constexpr float kRadius = 0.5f;

// Pickups strewn along a runner's track: 8 wide, 2 high, 400 long.
std::vector<Vector3> Layout() {
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Vector3> out;
    for (int i = 0; i < kColliders; ++i) out.push_back({next() * 8 - 4, next() * 2, next() * 400});
    return out;
}

// The movers sway back and forth along the track by a step's worth of running.
Vector3 Sway(int64_t tick) {
    return {0, 0, (tick & 1) ? 0.2f : -0.2f};
}

void BM_PhysicsStep500Triggers200Moving(benchmark::State& state) {
    ManualClock clock;
    Engine engine(&clock);
    Physics::SetAutoSimulation(false);
    const std::vector<Vector3> base = Layout();
    std::vector<Transform*> movers;
    for (int i = 0; i < kColliders; ++i) {
        GameObject& go = GameObject::Create("pickup");
        go.GetTransform().SetPosition(base[static_cast<size_t>(i)]);
        auto& sphere = go.AddComponent<SphereCollider>();
        sphere.SetRadius(kRadius);
        sphere.SetIsTrigger(true);
        if (i < kMoving) movers.push_back(&go.GetTransform());
    }
    Physics::Simulate();
    int64_t tick = 0;
    for (auto _ : state) {
        const Vector3 sway = Sway(++tick);
        for (int i = 0; i < kMoving; ++i)
            movers[static_cast<size_t>(i)]->SetPosition(base[static_cast<size_t>(i)] + sway);
        Physics::Simulate();
    }
    state.counters["contacts"] = static_cast<double>(Physics::ContactCount());
}
BENCHMARK(BM_PhysicsStep500Triggers200Moving)->Unit(benchmark::kMicrosecond);

void BM_BaselineAllPairsSphereOverlap500(benchmark::State& state) {
    const std::vector<Vector3> base = Layout();
    std::vector<Vector3> positions = base;
    constexpr float reach = (2 * kRadius) * (2 * kRadius);
    int64_t tick = 0;
    for (auto _ : state) {
        const Vector3 sway = Sway(++tick);
        for (int i = 0; i < kMoving; ++i) positions[static_cast<size_t>(i)] = base[static_cast<size_t>(i)] + sway;
        int contacts = 0;
        for (size_t i = 0; i < positions.size(); ++i) {
            for (size_t j = i + 1; j < positions.size(); ++j) {
                const Vector3 d = positions[i] - positions[j];
                if (glm::dot(d, d) <= reach) ++contacts;
            }
        }
        benchmark::DoNotOptimize(contacts);
    }
}
BENCHMARK(BM_BaselineAllPairsSphereOverlap500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"physics step 500 triggers (200 moving) vs all pairs",
                                     "BM_PhysicsStep500Triggers200Moving", "BM_BaselineAllPairsSphereOverlap500"},
                                });
}
