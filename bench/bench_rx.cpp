// Cost of a ReactiveProperty<int> write with one observer against the plain equivalent: store the int and
// call one std::function with it. Every write changes the value, so each one notifies.
#include <benchmark/benchmark.h>

#include <functional>

#include "RatioReporter.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

using namespace platform::rx;

namespace {

void BM_BaselineStoreAndCall(benchmark::State& state) {
    int sink = 0;
    int stored = 0;
    std::function<void(int)> callback = [&sink](int v) { sink += v; };
    benchmark::DoNotOptimize(callback);
    int next = 0;
    for (auto _ : state) {
        ++next;
        if (stored != next) {
            stored = next;
            callback(stored);
        }
        benchmark::DoNotOptimize(stored);
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_BaselineStoreAndCall);

void BM_ReactivePropertySetOneObserver(benchmark::State& state) {
    int sink = 0;
    ReactiveProperty<int> property(0);
    Disposable sub = property.Subscribe([&sink](int v) { sink += v; });
    int next = 0;
    for (auto _ : state) {
        property.SetValue(++next);
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReactivePropertySetOneObserver);

// An equal write is only a comparison.
void BM_ReactivePropertySetEqualValue(benchmark::State& state) {
    int sink = 0;
    ReactiveProperty<int> property(1);
    Disposable sub = property.Subscribe([&sink](int v) { sink += v; });
    for (auto _ : state) {
        property.SetValue(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReactivePropertySetEqualValue);

// The same write seen through Where + Select, as callers that derive a flag do.
void BM_ReactivePropertySetThroughWhereSelect(benchmark::State& state) {
    int sink = 0;
    ReactiveProperty<int> property(0);
    Disposable sub =
        property.Where([](int v) { return v >= 0; }).Select([](int v) { return v * 2; }).Subscribe([&sink](int v) {
            sink += v;
        });
    int next = 0;
    for (auto _ : state) {
        property.SetValue(++next);
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReactivePropertySetThroughWhereSelect);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"ReactiveProperty set, one subscriber vs store + call",
                                     "BM_ReactivePropertySetOneObserver", "BM_BaselineStoreAndCall"},
                                });
}
