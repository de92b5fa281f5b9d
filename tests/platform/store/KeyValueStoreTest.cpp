// The contract every key-value store keeps, run against the in-memory and the SQLite store alike.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StoreTestSupport.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/store/MemoryKeyValueStore.h"

namespace platform::store {
namespace {

using testing::TempDir;

struct StoreKind {
    const char* name;
    std::unique_ptr<IKeyValueStore> (*make)(const std::filesystem::path& dir);
};

void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

std::unique_ptr<IKeyValueStore> MakeMemory(const std::filesystem::path&) {
    return std::make_unique<MemoryKeyValueStore>();
}

std::unique_ptr<IKeyValueStore> MakeSqlite(const std::filesystem::path& dir) {
    std::string error;
    auto store = desktop::SqliteKeyValueStore::Open(dir, &error);
    if (!store) ADD_FAILURE() << error;
    return store;
}

class KeyValueStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        m_store = GetParam().make(m_dir.Path());
        ASSERT_NE(m_store, nullptr);
    }

    TempDir m_dir;
    std::unique_ptr<IKeyValueStore> m_store;
};

struct RoundTripCase {
    const char* label;
    std::string key;
    Entry entry;
};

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
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->type, c.entry.type);
        EXPECT_EQ(read->value, c.entry.value);
        if (c.entry.type == ValueType::Float) {
            EXPECT_EQ(std::signbit(std::get<float>(read->value)), std::signbit(std::get<float>(c.entry.value)));
        }
    }
    // Values written earlier are still intact after all the others.
    for (const auto& c : kRoundTrips) EXPECT_EQ(m_store->Get(c.key), c.entry) << c.label;
}

TEST_P(KeyValueStoreContract, NanRoundTripsAsNan) {
    ASSERT_TRUE(m_store->SetFloat("f.nan", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(std::isnan(m_store->GetFloat("f.nan", 1.f)));
}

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
    EXPECT_TRUE(m_store->DeleteKey("never-set"));

    EXPECT_TRUE(m_store->DeleteAll());
    EXPECT_TRUE(m_store->Keys().empty());
    EXPECT_FALSE(m_store->HasKey("b"));
    EXPECT_TRUE(m_store->Save());
}

TEST_P(KeyValueStoreContract, KeysAreListedOnceInByteOrder) {
    for (const char* key : {"rrhlc.rlik", "AnalyticsData", "a", "B", "rrhlc.rlik", "a.b"}) {
        ASSERT_TRUE(m_store->SetInt(key, 1));
    }
    EXPECT_EQ(m_store->Keys(), (std::vector<std::string>{"AnalyticsData", "B", "a", "a.b", "rrhlc.rlik"}));
}

TEST_P(KeyValueStoreContract, AnEntryWhoseTagContradictsItsValueIsACallerBug) {
    EXPECT_THROW(m_store->Set("k", Entry{ValueType::String, 3}), std::invalid_argument);
    EXPECT_FALSE(m_store->HasKey("k"));
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreContract,
                         ::testing::Values(StoreKind{"Memory", &MakeMemory}, StoreKind{"Sqlite", &MakeSqlite}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryKeyValueStore, FailingWritesReturnFalseLogTheKeyAndChangeNothing) {
    engine::CaptureLogSink log;
    engine::ScopedLogSink scoped(log);
    MemoryKeyValueStore store;
    ASSERT_TRUE(store.SetInt("coins", 5));
    store.SetWritesFail(true);

    EXPECT_FALSE(store.SetInt("coins", 6));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'coins'"));
    EXPECT_FALSE(store.DeleteKey("coins"));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_EQ(store.GetInt("coins"), 5);
}

}  // namespace
}  // namespace platform::store
