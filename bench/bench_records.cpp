// Stored records: the codec against raw nlohmann on the same document, a holder's save + load through
// SQLite against a bare insert, and a whole boot to the end of the sub-loaders.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "RatioReporter.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/json/Codec.h"
#include "support/Records.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tolmo/boot/GameBoot.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/user/User.h"

using namespace Modules::Core::Modules::Scripts::Model;
using testing_support::TestWorld;

namespace {

void FillUser(User::UserModel& user) {
    for (int i = 0; i < 20; ++i) {
        auto coins = std::make_shared<Item::Currency::CoinsCurrency>();
        coins->SetId("item_" + std::to_string(i));
        coins->SetValue(i * 12.5);
        user.Items().push_back(coins);
    }
}

void BM_EncodeUser20Items(benchmark::State& state) {
    User::UserModel user;
    FillUser(user);
    for (auto _ : state) benchmark::DoNotOptimize(platform::json::Encode(user));
}
BENCHMARK(BM_EncodeUser20Items);

void BM_DecodeUser20Items(benchmark::State& state) {
    User::UserModel user;
    FillUser(user);
    const std::string text = platform::json::Encode(user);
    for (auto _ : state) {
        User::UserModel read;
        platform::json::Decode(text, read);
        benchmark::DoNotOptimize(read.Items().size());
    }
}
BENCHMARK(BM_DecodeUser20Items);

void BM_BaselineNlohmannDump(benchmark::State& state) {
    User::UserModel user;
    FillUser(user);
    const auto doc = nlohmann::ordered_json::parse(platform::json::Encode(user));
    for (auto _ : state) benchmark::DoNotOptimize(doc.dump(2));
}
BENCHMARK(BM_BaselineNlohmannDump);

void BM_BaselineNlohmannParse(benchmark::State& state) {
    User::UserModel user;
    FillUser(user);
    const std::string text = platform::json::Encode(user);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
}
BENCHMARK(BM_BaselineNlohmannParse);

void BM_SaveAndLoadUserThroughSqlite(benchmark::State& state) {
    testing_support::TempDir dir;
    auto store = platform::desktop::SqliteKeyValueStore::Open(dir.Path());
    TestWorld world;
    auto& c = world.Container();
    c.Rebind<platform::store::IKeyValueStore>().FromInstance(*store);
    testing_support::BindRecordServices(c);
    auto& user = Tolmo::Data::DataModel::BindData<User::User>(c);
    c.ResolveRoots();
    user.Load();
    FillUser(*user.Data());
    for (auto _ : state) {
        user.Save();
        user.Load();
    }
}
BENCHMARK(BM_SaveAndLoadUserThroughSqlite)->Unit(benchmark::kMicrosecond);

void BM_BaselineBareSqliteInsert(benchmark::State& state) {
    testing_support::TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.Path() / "prefs.sqlite3").c_str(), &db);
    sqlite3_exec(
        db,
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value)",
        nullptr, nullptr, nullptr);
    User::UserModel user;
    FillUser(user);
    const std::string text = platform::json::Encode(user);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?, 'string', ?)", -1, &insert,
                       nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(insert, 1, "user", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BaselineBareSqliteInsert)->Unit(benchmark::kMicrosecond);

void BM_BootToTheEndOfTheSubLoaders(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        TestWorld world;
        Tolmo::Boot::GameBoot boot(world.Store());
        boot.Start();
        int n = 0;
        while (!boot.IsFinished() && n < 1000) {
            world.Step();
            ++n;
        }
        frames = n;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_BootToTheEndOfTheSubLoaders)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {
            {"encode user with 20 items vs nlohmann dump", "BM_EncodeUser20Items", "BM_BaselineNlohmannDump"},
            {"decode user with 20 items vs nlohmann parse", "BM_DecodeUser20Items", "BM_BaselineNlohmannParse"},
            {"save + load user through SQLite vs bare insert", "BM_SaveAndLoadUserThroughSqlite",
             "BM_BaselineBareSqliteInsert"},
        });
}
