// Cost of one preferences write: the SQLite store against a bare prepared SQLite statement with the same
// durability settings, and the in-memory store against a plain hash-map assignment. Ratios at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "RatioReporter.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Shared by all four benchmarks so they write the same bytes. Being at namespace scope, both
// strings outlive the statements that bind them without copying.
const std::string kValue(4096, 'v');
const std::string kKey = "Modules.Core.Modules.Scripts.Model.User.User";

// Overwrites one key again and again, so the table stays at a single row and its size does not
// affect the time.
void BM_SqliteStoreSetString4K(benchmark::State& state) {
    testing_support::TempDir dir;
    std::string error;
    auto store = platform::desktop::SqliteKeyValueStore::Open(dir.Path(), &error);
    // The return keeps the loop from using a store that failed to open.
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(store->SetString(kKey, kValue));
}
// A durable write spends much of its time waiting for the disk, which CPU time would leave out, so
// wall time is used.
BENCHMARK(BM_SqliteStoreSetString4K)->UseRealTime();

// Baseline: what any durable SQLite write of this row costs, with nothing of ours around it.
void BM_BareSqliteInsert4K(benchmark::State& state) {
    testing_support::TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The chain stops at the first failure. Preparing comes last, so on the error path there is no
    // statement to finalize, only the connection to close.
    if (sqlite3_open((dir.Path() / "prefs.sqlite3").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value)", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert,
                           nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it has to be read before the close.
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        sqlite3_bind_text(insert, 1, kKey.data(), static_cast<int>(kKey.size()), SQLITE_STATIC);
        // 6 is the byte length of "string", given so SQLite need not search for the terminator.
        sqlite3_bind_text(insert, 2, "string", 6, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, kValue.data(), static_cast<int>(kValue.size()), SQLITE_STATIC);
        benchmark::DoNotOptimize(sqlite3_step(insert));
        // Makes the statement ready to be bound and run again on the next pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteInsert4K)->UseRealTime();

void BM_MemoryStoreSetString4K(benchmark::State& state) {
    platform::store::MemoryKeyValueStore store;
    for (auto _ : state) benchmark::DoNotOptimize(store.SetString(kKey, kValue));
}
BENCHMARK(BM_MemoryStoreSetString4K);

void BM_UnorderedMapAssign4K(benchmark::State& state) {
    std::unordered_map<std::string, std::string> map;
    for (auto _ : state) {
        // The first pass inserts the entry; later ones hash the key, find it and copy 4096 bytes
        // over the old value.
        map[kKey] = kValue;
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_UnorderedMapAssign4K);

}  // namespace

// Each store is set against a baseline of its own kind, disk with disk and memory with memory.
int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"durable SetString 4 KB vs bare SQLite insert", "BM_SqliteStoreSetString4K", "BM_BareSqliteInsert4K"},
            {"memory SetString 4 KB vs unordered_map assign", "BM_MemoryStoreSetString4K", "BM_UnorderedMapAssign4K"},
        });
}
