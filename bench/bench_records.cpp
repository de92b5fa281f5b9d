// Stored records: the codec against the same record written and read by hand on nlohmann, a holder's save +
// load through the SQLite store against the same round trip on the bare libraries, and a whole boot to the
// end of the sub-loaders.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "RatioReporter.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/json/Codec.h"
#include "support/Records.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tolmo/data/DataModel.h"
#include "tolmo/data/user/User.h"
#include "tolmo/setup/GameBoot.h"

using namespace Modules::Core::Modules::Scripts::Model;
using testing_support::TestWorld;

namespace {

using Json = nlohmann::ordered_json;
using Item::IItem;
using Item::Currency::CoinsCurrency;
using Item::Currency::CrystalsCurrency;

// Appends 20 coin items, item_0 worth 0 up to item_19 worth 237.5, and leaves the other members at
// their defaults. It does not clear first, so a second call on the same record would give 40
// items.
void FillUser(User::UserModel& user) {
    for (int i = 0; i < 20; ++i) {
        auto coins = std::make_shared<CoinsCurrency>();
        coins->SetId("item_" + std::to_string(i));
        coins->SetValue(i * 12.5);
        user.Items().push_back(coins);
    }
}

// ---- the baselines: the same record to and from the same text, written by hand on nlohmann ----

Json Reactive(const Json& value) {
    // Wraps a value in the object form used for reactive members: 5 becomes {"Value": 5,
    // "HasValue": true}. ReadReactive undoes this and looks at Value alone.
    return Json{{"Value", value}, {"HasValue", true}};
}

// Writes the items as an array of objects. The key order is the order of assignment, since
// ordered_json keeps it, and $type carries the tag by which ReadItems picks the class to create.
Json ItemsDocument(const std::vector<std::shared_ptr<IItem>>& items) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (const auto& item : items) {
        Json entry;
        entry["$type"] = std::string(item->TypeTag());
        if (item->Id()) entry["Id"] = *item->Id();
        entry["IsEquipable"] = item->IsEquipable();
        entry["ReactiveValue"] = Reactive(item->ReactiveValue().Value());
        entry["Value"] = item->Value();
        out.push_back(std::move(entry));
    }
    return out;
}

// Member for member what the codec writes, nulls left out, indented by two.
std::string DumpByHand(User::UserModel& user) {
    // The assignments below fix the order of the members in the text, so moving a line changes the
    // output.
    Json doc;
    doc["CurrentTimeBonus"] = {{"AddPercentes", user.CurrentTimeBonus().AddPercentes},
                               {"EndTime", user.CurrentTimeBonus().EndTime}};
    doc["IsBonusTimeActive"] = Reactive(user.IsBonusTimeActive().Value());
    doc["CurrentLevelIndex"] = Reactive(user.CurrentLevelIndex.Value());
    doc["CurrentSubLevel"] = Reactive(user.CurrentSubLevel.Value());
    doc["CurrentLevelNumber"] = user.CurrentLevelNumber;
    doc["AttemptsLevel"] = user.AttemptsLevel;
    doc["AttemptsCount"] = user.AttemptsCount;
    doc["PlayTime"] = user.PlayTime;
    doc["FailsCount"] = user.FailsCount();
    doc["FirstBonusTimeReceived"] = user.FirstBonusTimeReceived;
    doc["SoundEnabled"] = user.SoundEnabled;
    doc["VibrationEnabled"] = user.VibrationEnabled;
    if (user.Id) doc["Id"] = *user.Id;
    doc["Items"] = ItemsDocument(user.Items());
    doc["EquippedItems"] = ItemsDocument(user.EquippedItems());
    return doc.dump(2);
}

// Copies a member if the key is there and otherwise leaves out as it was, so a missing key keeps
// the record's default. A value of the wrong type makes get throw.
template <class T>
void Read(const Json& object, const char* key, T& out) {
    if (auto it = object.find(key); it != object.end()) out = it->get<T>();
}

// Like Read, for a member wrapped by Reactive. The property is left alone if either the key or its
// inner Value is missing; otherwise the value goes in through SetValue, as any other write would.
template <class T>
void ReadReactive(const Json& object, const char* key, platform::rx::ReactiveProperty<T>& out) {
    if (auto it = object.find(key); it != object.end() && it->contains("Value")) out.SetValue(it->at("Value").get<T>());
}

// Replaces the contents of out with the items in the array. An entry without $type throws, while
// one with an unknown tag is skipped, so a coin, an unknown kind and a crystal give two items.
// ReactiveValue is not read: the amount comes from Value.
void ReadItems(const Json& array, std::vector<std::shared_ptr<IItem>>& out) {
    out.clear();
    for (const Json& entry : array) {
        // Borrows the tag from the parsed document instead of copying it; the document outlives
        // the loop.
        const auto& tag = entry.at("$type").get_ref<const std::string&>();
        std::shared_ptr<Item::Item> item;
        if (tag == CoinsCurrency::kTypeTag) {
            item = std::make_shared<CoinsCurrency>();
        } else if (tag == CrystalsCurrency::kTypeTag) {
            item = std::make_shared<CrystalsCurrency>();
        } else {
            continue;
        }
        if (auto it = entry.find("Id"); it != entry.end()) item->SetId(it->get<std::string>());
        if (auto it = entry.find("IsEquipable"); it != entry.end()) item->SetIsEquipable(it->get<bool>());
        if (auto it = entry.find("Value"); it != entry.end()) item->SetValue(it->get<double>());
        out.push_back(std::move(item));
    }
}

// Parses and fills a fresh record the way the codec does; private members are read into locals.
void ParseByHand(const std::string& text, User::UserModel& user) {
    // Text that is not valid JSON, an empty string included, throws here before the record is
    // touched.
    const Json doc = Json::parse(text);
    User::BonusTime bonus;
    if (auto it = doc.find("CurrentTimeBonus"); it != doc.end()) {
        Read(*it, "AddPercentes", bonus.AddPercentes);
        Read(*it, "EndTime", bonus.EndTime);
    }
    platform::rx::ReactiveProperty<bool> bonusActive{false};
    ReadReactive(doc, "IsBonusTimeActive", bonusActive);
    ReadReactive(doc, "CurrentLevelIndex", user.CurrentLevelIndex);
    ReadReactive(doc, "CurrentSubLevel", user.CurrentSubLevel);
    Read(doc, "CurrentLevelNumber", user.CurrentLevelNumber);
    Read(doc, "AttemptsLevel", user.AttemptsLevel);
    Read(doc, "AttemptsCount", user.AttemptsCount);
    Read(doc, "PlayTime", user.PlayTime);
    Read(doc, "FirstBonusTimeReceived", user.FirstBonusTimeReceived);
    Read(doc, "SoundEnabled", user.SoundEnabled);
    Read(doc, "VibrationEnabled", user.VibrationEnabled);
    if (auto it = doc.find("Id"); it != doc.end()) user.Id = it->get<std::string>();
    if (auto it = doc.find("Items"); it != doc.end()) ReadItems(*it, user.Items());
    if (auto it = doc.find("EquippedItems"); it != doc.end()) ReadItems(*it, user.EquippedItems());
    // Nothing else uses the two locals, so without these calls the compiler could drop the work of
    // filling them.
    benchmark::DoNotOptimize(bonus);
    benchmark::DoNotOptimize(bonusActive.Value());
}

// ---- codec against the hand-written forms ----

void BM_EncodeUser20Items(benchmark::State& state) {
    // The record is built once, before the loop, so encoding alone is timed.
    User::UserModel user;
    FillUser(user);
    for (auto _ : state) benchmark::DoNotOptimize(platform::json::Encode(user));
}
BENCHMARK(BM_EncodeUser20Items);

void BM_BaselineBuildAndDumpByHand(benchmark::State& state) {
    User::UserModel user;
    FillUser(user);
    for (auto _ : state) benchmark::DoNotOptimize(DumpByHand(user));
}
BENCHMARK(BM_BaselineBuildAndDumpByHand);

void BM_DecodeUser20Items(benchmark::State& state) {
    User::UserModel user;
    FillUser(user);
    // Both decoding benchmarks take their input from the codec, so they parse identical text.
    const std::string text = platform::json::Encode(user);
    for (auto _ : state) {
        // A fresh record per pass keeps earlier contents out of the result; building and
        // destroying it is part of the time, in the baseline as well.
        User::UserModel read;
        platform::json::Decode(text, read);
        benchmark::DoNotOptimize(read.Items().size());
    }
}
BENCHMARK(BM_DecodeUser20Items);

void BM_BaselineParseAndFillByHand(benchmark::State& state) {
    User::UserModel user;
    FillUser(user);
    const std::string text = platform::json::Encode(user);
    for (auto _ : state) {
        User::UserModel read;
        ParseByHand(text, read);
        benchmark::DoNotOptimize(read.Items().size());
    }
}
BENCHMARK(BM_BaselineParseAndFillByHand);

// Times a holder's Save followed by Load, with the container's key-value store replaced by SQLite
// on a temporary directory. The directory and store are declared before the world, so they are
// destroyed after it and outlast whatever in the world still refers to them.
void BM_SaveAndLoadUserThroughSqlite(benchmark::State& state) {
    testing_support::TempDir dir;
    auto store = platform::desktop::SqliteKeyValueStore::Open(dir.Path());
    TestWorld world;
    auto& c = world.Container();
    // The store has to be rebound before the record services are bound and the roots resolved, so
    // that what is built from then on gets the SQLite one.
    c.Rebind<platform::store::IKeyValueStore>().FromInstance(*store);
    testing_support::BindRecordServices(c);
    auto& user = Tolmo::Data::DataModel::BindData<User::User>(c);
    c.ResolveRoots();
    // This first load meets an empty database. The 20 items are added afterwards, so the loop
    // saves and reads back a filled record.
    user.Load();
    FillUser(*user.Data());
    for (auto _ : state) {
        user.Save();
        user.Load();
    }
}
BENCHMARK(BM_SaveAndLoadUserThroughSqlite)->Unit(benchmark::kMicrosecond);

// What the holder's save and load amount to, on the bare libraries: build and dump the document, one
// prepared insert into a database set up as the store sets it up (WAL, full sync), one prepared select, parse
// and fill a fresh record.
void BM_BaselineBareSaveAndLoad(benchmark::State& state) {
    testing_support::TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.Path() / "prefs.sqlite3").c_str(), &db);
    // The directory is new, so the table cannot exist yet. The value column has no declared type,
    // so SQLite stores the text as given.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    // Both statements are prepared once, which keeps SQL parsing out of the loop.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3)", -1, &upsert, nullptr);
    sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &select, nullptr);
    const std::string key(User::User::kFullTypeName);
    User::UserModel user;
    FillUser(user);
    for (auto _ : state) {
        const std::string text = DumpByHand(user);
        // SQLITE_STATIC tells SQLite not to copy the bytes, so key and text must stay alive and
        // unchanged while the statement uses them. Parameters are numbered from 1.
        sqlite3_bind_text(upsert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
        // With no transaction open, the insert is one of its own, so each pass pays for a full
        // commit.
        sqlite3_step(upsert);
        // A statement that has been stepped must be reset before it can be bound again on the next
        // pass.
        sqlite3_reset(upsert);

        sqlite3_bind_text(select, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::string read;
        // Result columns count from 0, so 1 is value. The text belongs to the statement and is
        // lost at the reset, hence the copy into read.
        if (sqlite3_step(select) == SQLITE_ROW) {
            read.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                        static_cast<size_t>(sqlite3_column_bytes(select, 1)));
        }
        // Resetting also ends the read transaction, which would otherwise stay open across the
        // next insert.
        sqlite3_reset(select);
        User::UserModel loaded;
        ParseByHand(read, loaded);
        benchmark::DoNotOptimize(loaded.Items().size());
    }
    // Statements go before the connection: sqlite3_close refuses to close while any are
    // unfinalized.
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_BaselineBareSaveAndLoad)->Unit(benchmark::kMicrosecond);

// Times a complete boot in a new world per pass, world construction and teardown included, since
// nothing of a finished boot can be reused.
void BM_BootToTheEndOfTheSubLoaders(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        TestWorld world;
        Tolmo::Boot::GameBoot boot(world.Store());
        boot.Start();
        int n = 0;
        // The cap of 1000 frames ends the loop even if the boot never finishes, so a reported
        // count of 1000 may mean the cap was reached.
        while (!boot.IsFinished() && n < 1000) {
            world.Step();
            ++n;
        }
        frames = n;
    }
    // The count comes from the last pass, not an average.
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_BootToTheEndOfTheSubLoaders)->Unit(benchmark::kMicrosecond);

}  // namespace

// The boot benchmark has no counterpart on the bare libraries, so it is absent from the pairs.
int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"encode user with 20 items vs build + dump by hand", "BM_EncodeUser20Items",
                                     "BM_BaselineBuildAndDumpByHand"},
                                    {"decode user with 20 items vs parse + fill by hand", "BM_DecodeUser20Items",
                                     "BM_BaselineParseAndFillByHand"},
                                    {"save + load user through SQLite vs bare libraries",
                                     "BM_SaveAndLoadUserThroughSqlite", "BM_BaselineBareSaveAndLoad"},
                                });
}
