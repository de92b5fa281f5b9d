// Cost of the container's two hot paths: firing a signal to 10 subscribers against calling 10 std::function
// directly, and resolving a single binding against a plain hash-map lookup by type. Ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RatioReporter.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"

namespace {

using platform::di::DiContainer;
using platform::di::SignalBus;
using platform::di::SignalConnection;

constexpr int kSubscribers = 10;

struct BudgetCollected {
    int value;
};

void BM_SignalFire10(benchmark::State& state) {
    SignalBus bus;
    bus.DeclareSignal<BudgetCollected>();
    bus.DeclareSignal<int>("OnBudgetObjectCollected");  // a neighbour under another payload type and id
    long sum = 0;
    std::vector<SignalConnection> connections;
    for (int i = 0; i < kSubscribers; ++i) {
        connections.push_back(bus.Subscribe<BudgetCollected>([&sum](const BudgetCollected& s) { sum += s.value; }));
    }
    int value = 0;
    for (auto _ : state) {
        bus.Fire(BudgetCollected{++value});
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SignalFire10);

// Baseline: the same handlers as a plain vector of std::function, no lookup, no bookkeeping.
void BM_Call10Functions(benchmark::State& state) {
    long sum = 0;
    std::vector<std::function<void(const BudgetCollected&)>> handlers;
    for (int i = 0; i < kSubscribers; ++i) {
        handlers.emplace_back([&sum](const BudgetCollected& s) { sum += s.value; });
    }
    int value = 0;
    for (auto _ : state) {
        const BudgetCollected signal{++value};
        for (const auto& handler : handlers) handler(signal);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Call10Functions);

template <int N>
struct Filler {
    int value = N;
};

struct Target {
    int value = 42;
};

// A container about as full as a project-wide one: 64 other contracts besides the one asked for.
template <int... N>
void BindFillers(DiContainer& container, std::integer_sequence<int, N...>) {
    (container.Bind<Filler<N>>().AsSingle(), ...);
}

template <int... N>
void FillMap(std::unordered_map<std::type_index, void*>& map, std::integer_sequence<int, N...>) {
    static int storage = 0;
    (map.emplace(typeid(Filler<N>), &storage), ...);
}

void BM_ResolveSingle(benchmark::State& state) {
    DiContainer container;
    BindFillers(container, std::make_integer_sequence<int, 64>{});
    container.Bind<Target>().AsSingle();
    container.Resolve<Target>();  // created outside the loop: the steady state is a lookup
    for (auto _ : state) benchmark::DoNotOptimize(&container.Resolve<Target>());
}
BENCHMARK(BM_ResolveSingle);

// The same lookup from a sub-container, which first misses locally.
void BM_ResolveSingleFromSubContainer(benchmark::State& state) {
    DiContainer container;
    BindFillers(container, std::make_integer_sequence<int, 64>{});
    container.Bind<Target>().AsSingle();
    container.Resolve<Target>();
    auto child = container.CreateSubContainer();
    child->Bind<Filler<0>>().AsSingle();
    for (auto _ : state) benchmark::DoNotOptimize(&child->Resolve<Target>());
}
BENCHMARK(BM_ResolveSingleFromSubContainer);

// Baseline: a type-keyed hash map holding the same number of entries.
void BM_UnorderedMapFindByType(benchmark::State& state) {
    std::unordered_map<std::type_index, void*> map;
    FillMap(map, std::make_integer_sequence<int, 64>{});
    Target target;
    map.emplace(typeid(Target), &target);
    for (auto _ : state) {
        const auto found = map.find(typeid(Target));
        benchmark::DoNotOptimize(found->second);
    }
}
BENCHMARK(BM_UnorderedMapFindByType);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"signal fire to 10 vs 10 std::function calls", "BM_SignalFire10", "BM_Call10Functions"},
            {"resolve single vs unordered_map find", "BM_ResolveSingle", "BM_UnorderedMapFindByType"},
            {"resolve via sub-container vs unordered_map find", "BM_ResolveSingleFromSubContainer",
             "BM_UnorderedMapFindByType"},
        });
}
