// Cost of answering level indexes past the end of the catalogue: 10,000 consecutive indexes per iteration
// with each repeat strategy, the remembering ones over the durable SQLite store (and, to separate the store's
// cost from the strategy's, over the memory store). items/s is draws per second; the ratios at the end are
// against the built-in rule in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "RatioReporter.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "support/TempDir.h"
#include "tolmo/flow/levels/LevelsConfig.h"

namespace {

namespace fs = std::filesystem;
using namespace Tolmo::GameCore::Configs;

constexpr int kDraws = 10000;
constexpr int kEntries = 30;

// 30 entries, two in three repeatable, three sub-levels each.
LevelsConfig Catalogue() {
    LevelsConfig config;
    for (int i = 0; i < kEntries; ++i) {
        const std::string id = "L" + std::to_string(i);
        config.Levels.push_back({id, i % 3 != 0, {id + ".a", id + ".b", id + ".c"}});
    }
    return config;
}

// The random strategies draw from the world's random state, so every draw runs inside a world. Ratios
// compare the time per draw ("units" per iteration).
void Draw(benchmark::State& state, LevelsConfig& config, int draws = kDraws) {
    platform::engine::ManualClock clock;
    platform::engine::Engine engine(&clock);
    int next = kEntries;
    for (auto _ : state) {
        for (int i = 0; i < draws; ++i) benchmark::DoNotOptimize(&config.GetLevelConfig(next++));
    }
    state.SetItemsProcessed(state.iterations() * draws);
    state.counters["units"] = draws;
}

// Four durable writes per draw: a short iteration, so a single one (the suite's smoke run) stays well
// under a second even on a busy disk.
constexpr int kDurableDraws = 20;

void BM_BuiltInRule(benchmark::State& state) {
    LevelsConfig config = Catalogue();
    Draw(state, config);
}
BENCHMARK(BM_BuiltInRule)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class T>
void BM_Stateless(benchmark::State& state) {
    LevelsConfig config = Catalogue();
    config.SetRepeatLevelsConfig(std::make_shared<T>());
    Draw(state, config);
}
BENCHMARK(BM_Stateless<RepeatQueueLevelsConfig>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stateless<RepeatRandomLevelsConfig>)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class T>
void BM_Sqlite(benchmark::State& state) {
    testing_support::TempDir dir;
    std::string error;
    auto store = platform::desktop::SqliteKeyValueStore::Open(dir.Path(), &error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto strategy = std::make_shared<T>();
    strategy->SetStore(*store);
    LevelsConfig config = Catalogue();
    config.SetRepeatLevelsConfig(strategy);
    Draw(state, config, kDurableDraws);
}
BENCHMARK(BM_Sqlite<RepeatRandomHalfLevelsConfig>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite<RepeatRandomUniqueLevelsConfig>)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class T>
void BM_Memory(benchmark::State& state) {
    platform::store::MemoryKeyValueStore store;
    auto strategy = std::make_shared<T>();
    strategy->SetStore(store);
    LevelsConfig config = Catalogue();
    config.SetRepeatLevelsConfig(strategy);
    Draw(state, config);
}
BENCHMARK(BM_Memory<RepeatRandomHalfLevelsConfig>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memory<RepeatRandomUniqueLevelsConfig>)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"queue strategy vs built-in rule", "BM_Stateless<RepeatQueueLevelsConfig>", "BM_BuiltInRule"},
            {"random strategy vs built-in rule", "BM_Stateless<RepeatRandomLevelsConfig>", "BM_BuiltInRule"},
            {"half strategy, SQLite store vs built-in rule", "BM_Sqlite<RepeatRandomHalfLevelsConfig>",
             "BM_BuiltInRule"},
            {"unique strategy, SQLite store vs built-in rule", "BM_Sqlite<RepeatRandomUniqueLevelsConfig>",
             "BM_BuiltInRule"},
            {"half strategy, memory store vs built-in rule", "BM_Memory<RepeatRandomHalfLevelsConfig>",
             "BM_BuiltInRule"},
            {"unique strategy, memory store vs built-in rule", "BM_Memory<RepeatRandomUniqueLevelsConfig>",
             "BM_BuiltInRule"},
        });
}
