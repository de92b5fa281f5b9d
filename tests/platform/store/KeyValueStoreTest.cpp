// The contract every key-value store keeps, run against the in-memory and the SQLite store alike.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "StoreTestSupport.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "support/TestWorld.h"

namespace platform::store {
namespace {

using testing::TempDir;

// Ties a store to the way its rows are damaged, so that one test body can run against both. The
// pointers in one entry must belong together, because spoil relies on the kind of store that make
// built.
struct StoreKind {
    const char* name;
    std::unique_ptr<IKeyValueStore> (*make)(const std::filesystem::path& dir);
    // Puts a row under the key that the store cannot read, as a hand-edited database would hold.
    void (*spoil)(IKeyValueStore& store, const std::filesystem::path& dir, const std::string& key);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

std::unique_ptr<IKeyValueStore> MakeMemory(const std::filesystem::path&) {
    return std::make_unique<MemoryKeyValueStore>();
}

// A failed open is recorded with its reason and gives null. The fixture's SetUp then stops the
// test before anything uses the pointer.
std::unique_ptr<IKeyValueStore> MakeSqlite(const std::filesystem::path& dir) {
    std::string error;
    auto store = desktop::SqliteKeyValueStore::Open(dir, &error);
    if (!store) ADD_FAILURE() << error;
    return store;
}

void SpoilMemory(IKeyValueStore& store, const std::filesystem::path&, const std::string& key) {
    // The cast holds only because this function is paired with MakeMemory in the instantiation
    // below.
    static_cast<MemoryKeyValueStore&>(store).SetUnreadable(key, "key '" + key + "' holds a value of an unknown type");
}

// Writes through a second connection while the store stays open, so the store must notice a row it
// did not write itself. The key goes into the SQL text as it stands, so tests pass plain names
// such as broken.
void SpoilSqlite(IKeyValueStore&, const std::filesystem::path& dir, const std::string& key) {
    sqlite3* db = nullptr;
    // Without the create flag, a wrong path fails here instead of producing a new, empty database.
    ASSERT_EQ(sqlite3_open_v2((dir / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO prefs VALUES('" + key + "', 'bool', 1)";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class KeyValueStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        m_store = GetParam().make(m_dir.Path());
        ASSERT_NE(m_store, nullptr);
    }

    // Declared before the store so that it is destroyed after it: the store closes its files while
    // the directory still exists.
    TempDir m_dir;
    std::unique_ptr<IKeyValueStore> m_store;
};

struct RoundTripCase {
    const char* label;
    std::string key;
    Entry entry;
};

// The keys are all different, so the second pass of the test can find every entry again. The
// string with the embedded nul needs its explicit length of 3, since otherwise it would end at the
// nul and hold just "a". The key with the quote would end an SQL literal early if it were pasted
// into a statement.
const RoundTripCase kRoundTrips[] = {
    {"zero", "i.zero", Entry::Int(0)},
    {"negative", "i.neg", Entry::Int(-1)},
    {"int max", "i.max", Entry::Int(std::numeric_limits<int>::max())},
    {"int min", "i.min", Entry::Int(std::numeric_limits<int>::min())},
    {"fraction", "f.frac", Entry::Float(1.1f)},
    {"negative zero", "f.negzero", Entry::Float(-0.f)},
    {"float max", "f.max", Entry::Float(std::numeric_limits<float>::max())},
    {"denormal", "f.denorm", Entry::Float(std::numeric_limits<float>::denorm_min())},
    {"infinity", "f.inf", Entry::Float(-std::numeric_limits<float>::infinity())},
    {"empty string", "s.empty", Entry::String("")},
    {"embedded nul", "s.nul", Entry::String(std::string("a\0b", 3))},
    {"utf-8", "s.utf8", Entry::String("M\xC3\xBCnze \xE2\x9C\x93")},
    {"json record", "Modules.Core.Modules.Scripts.Model.User.User", Entry::String("{\n  \"Coins\": 10\n}")},
    {"4 KB", "s.big", Entry::String(std::string(4096, 'x'))},
    {"quote in key", "it's'); DROP TABLE prefs; --", Entry::String("still here")},
    {"empty key", "", Entry::Int(7)},
};

TEST_P(KeyValueStoreContract, EveryTypeRoundTripsExactly) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(m_store->Set(c.key, c.entry));
        const auto read = m_store->Get(c.key);
        // This must be fatal, because the lines below dereference the optional.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->type, c.entry.type);
        EXPECT_EQ(read->value, c.entry.value);
        // Negative zero compares equal to zero, so a lost sign would pass the check above. The
        // sign bit is therefore compared on its own.
        if (c.entry.type == ValueType::Float) {
            EXPECT_EQ(std::signbit(std::get<float>(read->value)), std::signbit(std::get<float>(c.entry.value)));
        }
    }
    // Values written earlier are still intact after all the others.
    for (const auto& c : kRoundTrips) EXPECT_EQ(m_store->Get(c.key), c.entry) << c.label;
}

// NaN differs from itself, so it cannot be in the table compared with ==. SQLite also turns a
// bound NaN into NULL, so that store cannot rely on a plain real value here. The default of 1
// shows that the NaN came from the store.
TEST_P(KeyValueStoreContract, NanRoundTripsAsNan) {
    ASSERT_TRUE(m_store->SetFloat("f.nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(std::isnan(m_store->GetFloat("f.nan", 1.f)));
}

// Reads never convert: the string "7" is not parsed as an int, and the int 5 is not widened to a
// float. The defaults differ from the stored values, so a conversion would show.
TEST_P(KeyValueStoreContract, TypedReadsGiveTheDefaultForMissingKeysAndOtherTypes) {
    ASSERT_TRUE(m_store->SetInt("int", 5));
    ASSERT_TRUE(m_store->SetFloat("float", 2.5f));
    ASSERT_TRUE(m_store->SetString("string", "7"));

    EXPECT_EQ(m_store->GetInt("int", 9), 5);
    EXPECT_EQ(m_store->GetInt("float", 9), 9);
    EXPECT_EQ(m_store->GetInt("string", 9), 9);
    EXPECT_EQ(m_store->GetInt("missing", 9), 9);
    EXPECT_EQ(m_store->GetInt("missing"), 0);

    EXPECT_EQ(m_store->GetFloat("float", -1.f), 2.5f);
    EXPECT_EQ(m_store->GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(m_store->GetFloat("string", -1.f), -1.f);
    EXPECT_EQ(m_store->GetFloat("missing"), 0.f);

    EXPECT_EQ(m_store->GetString("string", "d"), "7");
    EXPECT_EQ(m_store->GetString("int", "d"), "d");
    EXPECT_EQ(m_store->GetString("float", "d"), "d");
    EXPECT_EQ(m_store->GetString("missing"), "");
}

// The type is not part of a key's identity. After the second set there is one row, and an int read
// no longer finds the old 3.
TEST_P(KeyValueStoreContract, SettingAnotherTypeReplacesTheValueAndItsType) {
    ASSERT_TRUE(m_store->SetInt("k", 3));
    ASSERT_TRUE(m_store->SetString("k", "three"));
    EXPECT_EQ(m_store->Get("k"), Entry::String("three"));
    EXPECT_EQ(m_store->GetInt("k", -1), -1);
    EXPECT_EQ(m_store->Keys(), std::vector<std::string>{"k"});
}

TEST_P(KeyValueStoreContract, DeleteKeyAndDeleteAllRemoveOnlyWhatTheySay) {
    EXPECT_FALSE(m_store->HasKey("a"));
    ASSERT_TRUE(m_store->SetInt("a", 1));
    ASSERT_TRUE(m_store->SetString("b", "x"));
    ASSERT_TRUE(m_store->SetFloat("c", 1.f));
    EXPECT_TRUE(m_store->HasKey("a"));

    EXPECT_TRUE(m_store->DeleteKey("a"));
    EXPECT_FALSE(m_store->HasKey("a"));
    EXPECT_FALSE(m_store->Get("a").has_value());
    EXPECT_TRUE(m_store->HasKey("b"));
    // True means that the key is absent afterwards, not that something was removed.
    EXPECT_TRUE(m_store->DeleteKey("never-set"));

    EXPECT_TRUE(m_store->DeleteAll());
    EXPECT_TRUE(m_store->Keys().empty());
    EXPECT_FALSE(m_store->HasKey("b"));
    EXPECT_TRUE(m_store->Save());
}

// Upper case sorts before lower case by byte value, so "B" comes before "a", and a prefix comes
// before the longer key, so "a" is before "a.b". The repeated key overwrites its row and is listed
// once.
TEST_P(KeyValueStoreContract, KeysAreListedOnceInByteOrder) {
    for (const char* key : {"rrhlc.rlik", "AnalyticsData", "a", "B", "rrhlc.rlik", "a.b"}) {
        ASSERT_TRUE(m_store->SetInt(key, 1));
    }
    EXPECT_EQ(m_store->Keys(), (std::vector<std::string>{"AnalyticsData", "B", "a", "a.b", "rrhlc.rlik"}));
}

TEST_P(KeyValueStoreContract, AnEntryWhoseTagContradictsItsValueIsACallerBug) {
    // The tag says string but the variant holds the int 3. This throws rather than returning
    // false, and it must do so before anything is written.
    EXPECT_THROW(m_store->Set("k", Entry{ValueType::String, 3}), std::invalid_argument);
    EXPECT_FALSE(m_store->HasKey("k"));
}

TEST_P(KeyValueStoreContract, ReadTellsAnAbsentKeyFromARowThatCannotBeRead) {
    testing_support::TestWorld world;  // log lines go to a world's sinks
    engine::CaptureLogSink log;
    // Declared after the sink it refers to, so it is destroyed first and no log line can reach a
    // dead sink.
    engine::ScopedLogSink scoped(log);
    EXPECT_EQ(m_store->Read("missing").status, ReadStatus::Absent);
    ASSERT_TRUE(m_store->SetString("good", "text"));
    const ReadResult good = m_store->Read("good");
    EXPECT_EQ(good.status, ReadStatus::Present);
    EXPECT_EQ(good.entry, Entry::String("text"));

    GetParam().spoil(*m_store, m_dir.Path(), "broken");
    const ReadResult broken = m_store->Read("broken");
    EXPECT_EQ(broken.status, ReadStatus::Unreadable);
    EXPECT_NE(broken.problem.find("'broken'"), std::string::npos) << broken.problem;
    // Checked before the Get below, which does log a warning for the same row.
    EXPECT_TRUE(log.Entries().empty()) << "Read leaves the telling to its caller";
    EXPECT_TRUE(m_store->HasKey("broken"));
    EXPECT_EQ(m_store->Keys(), (std::vector<std::string>{"broken", "good"}));

    EXPECT_FALSE(m_store->Get("broken").has_value()) << "Get and the typed reads still take it as absent";
    EXPECT_EQ(m_store->GetString("broken", "d"), "d");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'broken'"));
}

TEST_P(KeyValueStoreContract, CopyKeyCopiesARowAsStoredReadableOrNot) {
    testing_support::TestWorld world;  // log lines go to a world's sinks
    engine::CaptureLogSink log;
    engine::ScopedLogSink scoped(log);
    ASSERT_TRUE(m_store->SetString("good", "text"));
    // The target starts as a readable int, so the copy has to replace both its value and its type.
    ASSERT_TRUE(m_store->SetInt("aside", 1));
    GetParam().spoil(*m_store, m_dir.Path(), "broken");

    EXPECT_TRUE(m_store->CopyKey("broken", "aside")) << "replacing what was there";
    EXPECT_EQ(m_store->Read("aside").status, ReadStatus::Unreadable);
    // The comparison works on rows as stored, so two unreadable rows can still be the same.
    EXPECT_TRUE(m_store->SameValue("aside", "broken"));
    EXPECT_EQ(m_store->Read("broken").status, ReadStatus::Unreadable) << "the original stays";

    EXPECT_TRUE(m_store->CopyKey("good", "copy"));
    EXPECT_EQ(m_store->Get("copy"), Entry::String("text"));
    EXPECT_TRUE(m_store->SameValue("good", "copy"));
    EXPECT_FALSE(m_store->SameValue("good", "broken"));
    ASSERT_TRUE(m_store->SetString("copy", "other"));
    EXPECT_FALSE(m_store->SameValue("good", "copy"));
    EXPECT_FALSE(m_store->SameValue("good", "missing"));
    // Two absent keys are not the same value: true requires that both rows exist.
    EXPECT_FALSE(m_store->SameValue("missing", "missing"));
    // The copies and comparisons so far must be silent. This has to come before the failing copy,
    // which logs an error.
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_FALSE(m_store->CopyKey("missing", "nowhere"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'missing'"));
    EXPECT_FALSE(m_store->HasKey("nowhere"));
}

// Runs every contract test once per store. GoogleTest builds test names from the returned text, so
// a store's name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreContract,
                         ::testing::Values(StoreKind{"Memory", &MakeMemory, &SpoilMemory},
                                           StoreKind{"Sqlite", &MakeSqlite, &SpoilSqlite}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryKeyValueStore, FailingWritesReturnFalseLogTheKeyAndChangeNothing) {
    testing_support::TestWorld world;  // log lines go to a world's sinks
    engine::CaptureLogSink log;
    engine::ScopedLogSink scoped(log);
    MemoryKeyValueStore store;
    ASSERT_TRUE(store.SetInt("coins", 5));
    store.SetWritesFail(true);

    EXPECT_FALSE(store.SetInt("coins", 6));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'coins'"));
    EXPECT_FALSE(store.DeleteKey("coins"));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_FALSE(store.CopyKey("coins", "aside"));
    // One line for each refused call: the set, the two deletes and the copy.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4u);
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_FALSE(store.HasKey("aside"));
}

}  // namespace
}  // namespace platform::store
