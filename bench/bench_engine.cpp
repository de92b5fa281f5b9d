// Engine frame cost per component against a plain loop of virtual calls over the same count.
#include <benchmark/benchmark.h>

#include <vector>

#include "FrameAllocations.h"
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
// Not analysed across calls, so the empty body is not inlined away and each call is made, as the engine's are.
struct Plain : IPlain {
    [[gnu::noipa]] void Update() override {}
};

void BM_EngineStep10kEmptyUpdates(benchmark::State& state) {
    ManualClock clock;
    Engine engine(&clock);
    for (int i = 0; i < kComponents / 10; ++i) {
        GameObject& go = GameObject::Create("go");
        for (int k = 0; k < 10; ++k) go.AddComponent<Empty>();
    }
    engine.Step(0.016f);
    const bench::FrameAllocations allocations;
    for (auto _ : state) {
        clock.Advance(0.016);
        engine.Step(0.016f);
    }
    allocations.Report(state);
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineStep10kEmptyUpdates)->Unit(benchmark::kMicrosecond);

// The least an engine step can do for the same calls: one kind of object packed in an array, an array of
// pointers to them walked in order, one virtual call each and nothing else (no per-call barrier, no
// allocation per object, no second kind of object to spoil the branch prediction the engine's single
// component type enjoys).
void BM_Baseline10kVirtualCalls(benchmark::State& state) {
    std::vector<Plain> plains(kComponents);
    std::vector<IPlain*> items;
    for (Plain& p : plains) items.push_back(&p);
    IPlain** data = items.data();
    benchmark::DoNotOptimize(data);
    for (auto _ : state) {
        for (int i = 0; i < kComponents; ++i) data[i]->Update();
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
