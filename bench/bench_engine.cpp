// Engine frame cost per component against a plain loop of virtual calls over the same count.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

using namespace platform::engine;

namespace {

// Compares the engine's step over many components whose Update does nothing with a bare loop of
// virtual calls over equally many heap objects. Both sides do almost no work per call, so the
// ratio shows what the engine's step adds around each one. Setup stays outside the timed loops,
// and both report time per component as well as the total.
constexpr int kComponents = 10'000;

struct Empty : Component {
    void Update() override {}
};

struct IPlain {
    virtual ~IPlain() = default;
    virtual void Update() = 0;
};
// Two implementations keep the compiler from turning the virtual calls into nothing.
struct Plain : IPlain {
    void Update() override {}
};
struct Other : IPlain {
    int calls = 0;
    void Update() override { ++calls; }
};

void BM_EngineStep10kEmptyUpdates(benchmark::State& state) {
    ManualClock clock;
    Engine engine(&clock);
    // 1,000 objects with ten components each make up the 10,000; the count must stay a multiple of
    // 10 or the per-component figure would be off.
    for (int i = 0; i < kComponents / 10; ++i) {
        GameObject& go = GameObject::Create("go");
        for (int k = 0; k < 10; ++k) go.AddComponent<Empty>();
    }
    // One untimed step first, so work done only on the components' first frame isn't measured.
    engine.Step(0.016f);
    for (auto _ : state) {
        clock.Advance(0.016);
        engine.Step(0.016f);
    }
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineStep10kEmptyUpdates)->Unit(benchmark::kMicrosecond);

void BM_Baseline10kVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<IPlain>> items;
    for (int i = 0; i < kComponents; ++i) {
        // Indexes 0, 97, 194 and so on up to 9,991 become Other: 104 of the 10,000, scattered
        // among the Plain ones.
        if (i % 97 == 0) {
            items.push_back(std::make_unique<Other>());
        } else {
            items.push_back(std::make_unique<Plain>());
        }
    }
    for (auto _ : state) {
        for (auto& p : items) {
            IPlain* target = p.get();
            // Makes the pointer opaque to the compiler, so it can't work out the object's type and
            // call or inline Update directly.
            benchmark::DoNotOptimize(target);
            target->Update();
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline10kVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"engine step 10k empty Updates vs virtual calls", "BM_EngineStep10kEmptyUpdates",
                                     "BM_Baseline10kVirtualCalls"},
                                });
}
