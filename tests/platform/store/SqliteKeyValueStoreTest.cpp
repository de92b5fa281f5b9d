// What only the SQLite store promises: the file format, durability across instances and killed processes,
// and loud failures when the database cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <fstream>

#include "StoreTestSupport.h"
#include "platform/desktop/SqliteKeyValueStore.h"
#include "platform/engine/Log.h"
#include "support/TestWorld.h"

namespace platform::desktop {
namespace {

namespace fs = std::filesystem;
using store::Entry;
using store::testing::ChildProcess;
using store::testing::ChildResult;
using store::testing::RunInChild;
using store::testing::TempDir;

// A failed open is only recorded here and null is still returned, because gtest's ASSERT macros
// need a function returning void. Callers therefore assert on the pointer before using it.
std::unique_ptr<SqliteKeyValueStore> OpenOrFail(const fs::path& dir) {
    std::string error;
    auto store = SqliteKeyValueStore::Open(dir, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

// A second, independent connection, as another tool would hold.
class RawConnection {
public:
    // Opened without SQLITE_OPEN_CREATE, so a missing file is an error instead of a new empty
    // database. The store must have created the file beforehand.
    explicit RawConnection(const fs::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~RawConnection() { sqlite3_close(m_db); }
    // Hands back the SQLite result code, so a test can tell a lock that was granted from one that
    // was refused. No busy timeout is set on this connection, so a held lock is reported at once.
    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // Rows of a query, columns joined with '|'.
    std::vector<std::string> Rows(const char* sql) {
        std::vector<std::string> rows;
        // Captures nothing, so that it converts to the plain function pointer sqlite3_exec takes;
        // the result vector travels through the void pointer instead. Returning anything but 0
        // would abort the query.
        auto collect = [](void* out, int columns, char** values, char**) {
            std::string row;
            for (int i = 0; i < columns; ++i) {
                if (i > 0) row += '|';
                row += values[i] != nullptr ? values[i] : "NULL";
            }
            static_cast<std::vector<std::string>*>(out)->push_back(row);
            return 0;
        };
        EXPECT_EQ(sqlite3_exec(m_db, sql, collect, &rows, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    fs::path File() const { return m_dir.Path() / "prefs.sqlite3"; }

    TempDir m_dir;
    testing_support::TestWorld m_world;  // log lines go to a world's sinks
    engine::CaptureLogSink m_log;
    // Declared last and so destroyed first: the registration ends while both the sink and the
    // world it belongs to still exist.
    engine::ScopedLogSink m_scopedLog{m_log};
};

TEST_F(SqliteKeyValueStoreTest, StoresRowsInThePrefsTableThatToolsRead) {
    {
        // Neither directory level exists yet, so Open has to create both. The enclosing block
        // closes the store before the raw connection looks at the file.
        auto store = OpenOrFail(m_dir.Path() / "nested" / "data");
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), m_dir.Path() / "nested" / "data" / "prefs.sqlite3");
        ASSERT_TRUE(store->SetInt("no_ads", 1));
        ASSERT_TRUE(store->SetFloat("volume", 0.5f));
        ASSERT_TRUE(store->SetString("AnalyticsData", "{}"));
    }
    RawConnection raw(m_dir.Path() / "nested" / "data" / "prefs.sqlite3");
    // Each row reads name|declared type|primary key position. The value column has no declared
    // type, so SQLite applies no conversion and keeps the storage class each value was written
    // with, as the next query shows with text, integer and real.
    EXPECT_EQ(raw.Rows("SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid"),
              (std::vector<std::string>{"key|TEXT|1", "type|TEXT|0", "value||0"}));
    EXPECT_EQ(
        raw.Rows("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
        (std::vector<std::string>{"AnalyticsData|string|text|{}", "no_ads|int|integer|1", "volume|float|real|0.5"}));
    // WAL mode is recorded in the database file, which is why a fresh connection reports it
    // without having set it.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(SqliteKeyValueStoreTest, AnotherOpenInstanceSeesEachWriteAtOnce) {
    auto first = OpenOrFail(m_dir.Path());
    auto second = OpenOrFail(m_dir.Path());
    ASSERT_TRUE(first && second);

    // This read makes the second instance see the key as absent first. If it remembered that
    // answer, the read after the other instance's write would still give -1 instead of 10.
    ASSERT_EQ(second->GetInt("coins", -1), -1);
    ASSERT_TRUE(first->SetInt("coins", 10));
    EXPECT_EQ(second->GetInt("coins", -1), 10);
    ASSERT_TRUE(second->DeleteKey("coins"));
    EXPECT_FALSE(first->HasKey("coins"));

    // Both instances are closed before reopening, so the empty key list comes from the file and
    // not from state held by either one.
    first.reset();
    second.reset();
    auto reopened = OpenOrFail(m_dir.Path());
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->Keys().empty());
}

TEST_F(SqliteKeyValueStoreTest, AValueSetByAProcessKilledRightAfterTheSetIsKept) {
    const fs::path dir = m_dir.Path();
    ChildProcess writer([dir]() -> std::string {
        auto store = SqliteKeyValueStore::Open(dir);
        if (!store) return "child could not open the store";
        if (!store->SetString("Tolmo.GameCore.Main.DataModel", "{\"Level\": 4}")) return "child set failed";
        // SIGKILL cannot be caught, so nothing after SetString gets a chance to flush. The line
        // below is reached only if the signal failed; the child would then exit normally and its
        // text would appear in the parent's failed assertion.
        raise(SIGKILL);  // no destructor, no close, no checkpoint
        return "still alive after SIGKILL";
    });
    auto reader = OpenOrFail(dir);  // opened before the child writes, after the fork
    ASSERT_TRUE(reader);
    writer.Release();
    const ChildResult result = writer.Wait();
    ASSERT_FALSE(result.exited) << result.report;
    ASSERT_EQ(result.signal, SIGKILL);

    EXPECT_EQ(reader->GetString("Tolmo.GameCore.Main.DataModel"), "{\"Level\": 4}");
    // Closing the reader leaves no connection open, so the check that follows also covers recovery
    // by a connection that was not there during the write.
    reader.reset();
    auto reopened = OpenOrFail(dir);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetString("Tolmo.GameCore.Main.DataModel"), "{\"Level\": 4}");
}

TEST_F(SqliteKeyValueStoreTest, AWriteBlockedByAnotherWriterPastTheBusyTimeoutFailsLoudly) {
    auto store = OpenOrFail(m_dir.Path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("coins", 1));
    // Keeps the test short: a blocked write gives up after about 30 ms.
    store->SetBusyTimeout(std::chrono::milliseconds(30));

    RawConnection other(File());
    // In WAL mode an exclusive transaction keeps out other writers but not readers, which is why
    // GetInt below still returns the committed 1 while SetInt, DeleteKey and DeleteAll fail.
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    EXPECT_FALSE(store->SetInt("coins", 2));
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "'coins'"));
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "locked"));
    EXPECT_FALSE(store->DeleteKey("coins"));
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_EQ(store->GetInt("coins"), 1) << "readers are not blocked by a writer";

    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    // The same store object writes again once the lock is gone, so a refused write must not leave
    // it in a failed state.
    EXPECT_TRUE(store->SetInt("coins", 2));
    EXPECT_EQ(store->GetInt("coins"), 2);
}

TEST_F(SqliteKeyValueStoreTest, TheWriteCheckFindsAFileLockedByAnotherWriterAndLeavesNoLockOfItsOwn) {
    auto store = OpenOrFail(m_dir.Path());
    ASSERT_TRUE(store);
    store->SetBusyTimeout(std::chrono::milliseconds(30));
    RawConnection other(File());
    std::string error;
    EXPECT_EQ(store->CheckWrite(&error), SqliteKeyValueStore::WriteCheck::Ok) << error;
    // BEGIN IMMEDIATE takes the write lock straight away. It would be refused if CheckWrite had
    // left a transaction open on the store's connection.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK) << "the check let its lock go";
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);

    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    EXPECT_EQ(store->CheckWrite(&error), SqliteKeyValueStore::WriteCheck::Locked);
    EXPECT_EQ(error, "prefs database " + File().string() + " is locked by another process");
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);

    EXPECT_EQ(store->CheckWrite(&error), SqliteKeyValueStore::WriteCheck::Ok);
    EXPECT_TRUE(store->SetInt("coins", 3));
    // Writes through the other connection, which would get a busy error if the store still held a
    // lock from the refused check or from its own SetInt.
    EXPECT_EQ(other.Exec("INSERT INTO prefs VALUES('other', 'int', 1)"), SQLITE_OK) << "nor after a refusal";
}

TEST_F(SqliteKeyValueStoreTest, AReadOnlyFileIsReadableAndEveryWriteFailsWithAnErrorLine) {
    {
        auto store = OpenOrFail(m_dir.Path());
        ASSERT_TRUE(store && store->SetInt("coins", 5));
    }
    // Done after the block above has closed the store, since the value 5 has to be written while
    // the file still allows it.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The directory stays writable so SQLite can create its shared-memory file for reading.
    fs::permissions(m_dir.Path(), fs::perms::all);

    const fs::path dir = m_dir.Path();
    const ChildResult result = RunInChild(
        [dir]() -> std::string {
            // The child sets up its own world and log sink and reports by returning text. A gtest
            // failure recorded in the forked process would not reach the parent's results.
            testing_support::TestWorld world;
            engine::CaptureLogSink log;
            engine::ScopedLogSink scoped(log);
            std::string error;
            auto store = SqliteKeyValueStore::Open(dir, &error);
            if (!store) return "open failed: " + error;
            if (!store->IsReadOnly()) return "not reported read-only";
            if (!log.Contains(engine::LogLevel::Warning, "read-only")) return "no warning at open";
            if (store->GetInt("coins") != 5) return "value not readable";
            if (store->SetInt("coins", 6)) return "set succeeded";
            if (!log.Contains(engine::LogLevel::Error, "'coins'")) return "no error line naming the key";
            // Each call must return false for the next one to run, so all three writes are tried
            // when the store behaves as expected.
            if (store->SetString("new", "x") || store->DeleteKey("coins") || store->DeleteAll()) {
                return "a write succeeded";
            }
            // Four writes were refused: SetInt, SetString, DeleteKey and DeleteAll. The read-only
            // notice at open is a warning and does not count here.
            if (log.Count(engine::LogLevel::Error) != 4) return "not one error line per failed write";
            if (store->GetInt("coins") != 5) return "value changed";
            return "";
        },
        /*dropPrivileges=*/true);
    EXPECT_TRUE(result.exited) << "child crashed with signal " << result.signal;
    EXPECT_EQ(result.report, "");
}

struct UnusableDirCase {
    const char* label;
    // A plain function pointer, so the lambdas in the table must not capture; everything they need
    // comes from root.
    void (*prepare)(const fs::path& root);
    const char* dataDir;  // relative to root
};

void MakeFile(const fs::path& path, const std::string& content) {
    // The temporary stream is destroyed at the end of the statement, so the content is on file
    // before the function returns.
    std::ofstream(path, std::ios::binary) << content;
}

const UnusableDirCase kUnusableDirs[] = {
    {"data dir is a file", [](const fs::path& root) { MakeFile(root / "data", "x"); }, "data"},
    {"parent of data dir is a file", [](const fs::path& root) { MakeFile(root / "file", "x"); }, "file/data"},
    {"prefs file is not a database",
     [](const fs::path& root) {
         fs::create_directory(root / "data");
         // The content must not be empty: SQLite takes a zero-length file for a new database,
         // whereas 4096 bytes of 'g' lack its header.
         MakeFile(root / "data" / "prefs.sqlite3", std::string(4096, 'g'));
     },
     "data"},
    {"prefs table has another shape",
     [](const fs::path& root) {
         fs::create_directory(root / "data");
         sqlite3* db = nullptr;
         sqlite3_open((root / "data" / "prefs.sqlite3").c_str(), &db);
         // A valid database whose prefs table lacks the key, type and value columns, so opening
         // the file is not enough and the table's shape has to matter.
         sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     "data"},
    {"read-only directory cannot hold a new database",
     [](const fs::path& root) {
         fs::create_directory(root / "data");
         // Read and execute without write: the directory can be entered and listed but takes no
         // new file. The bits for others matter because a child that gave up root is not the
         // owner.
         fs::permissions(root / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
     },
     "data"},
    {"read-only directory holding a writable database",
     [](const fs::path& root) {
         // The temporary store closes at the end of this statement, before the permissions change.
         // The database file stays writable, but WAL mode needs its companion files beside it and
         // the read-only directory cannot take new ones.
         ASSERT_NE(SqliteKeyValueStore::Open(root / "data"), nullptr);
         fs::permissions(root / "data" / "prefs.sqlite3", fs::perms::owner_read | fs::perms::owner_write |
                                                              fs::perms::others_read | fs::perms::others_write);
         fs::permissions(root / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
     },
     "data"},
    {"read-only parent cannot hold a new data dir",
     [](const fs::path& root) {
         fs::create_directory(root / "ro");
         fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
     },
     "ro/data"},
};

TEST_F(SqliteKeyValueStoreTest, AnUnusableDataDirGivesNoStoreAndAnErrorNamingThePath) {
    for (const auto& c : kUnusableDirs) {
        SCOPED_TRACE(c.label);
        TempDir root;
        // Runs in the parent before the fork, so the setup keeps the parent's rights and only the
        // open itself happens without them.
        c.prepare(root.Path());
        const fs::path dataDir = root.Path() / c.dataDir;
        // In a child without root rights, so that permissions count even when the tests run as root.
        const ChildResult result = RunInChild(
            [dataDir]() -> std::string {
                std::string error;
                auto store = SqliteKeyValueStore::Open(dataDir, &error);
                if (store) return "opened";
                if (error.find(dataDir.string()) == std::string::npos) return "error does not name the path: " + error;
                return "";
            },
            /*dropPrivileges=*/true);
        EXPECT_TRUE(result.exited) << "child crashed with signal " << result.signal;
        EXPECT_EQ(result.report, "");
    }
}

TEST_F(SqliteKeyValueStoreTest, ARowOfUnknownOrInconsistentTypeReadsAsAbsentWithAWarning) {
    auto store = OpenOrFail(m_dir.Path());
    ASSERT_TRUE(store);
    RawConnection raw(File());
    // Written through the raw connection, since these rows break the store's own rules: an unknown
    // type name, text under 'int', 5000000000 above the 32-bit limit of 2147483647, a blob under
    // 'float', and a NULL key, which SQLite allows in a TEXT primary key.
    ASSERT_EQ(raw.Exec("INSERT INTO prefs VALUES('bool', 'bool', 1), ('text-int', 'int', 'five'),"
                       "('huge-int', 'int', 5000000000), ('blob-float', 'float', x'00'), (NULL, 'int', 1)"),
              SQLITE_OK);
    for (const char* key : {"bool", "text-int", "huge-int", "blob-float"}) {
        SCOPED_TRACE(key);
        // Emptied for each key, so that a warning left by an earlier row cannot satisfy the check.
        m_log.Clear();
        EXPECT_FALSE(store->Get(key).has_value());
        EXPECT_EQ(store->GetInt(key, -3), -3);
        EXPECT_TRUE(m_log.Contains(engine::LogLevel::Warning, key));
        // The row reads as absent yet still counts as present, so a caller can tell an unreadable
        // value from a missing key.
        EXPECT_TRUE(store->HasKey(key));
    }
    // An empty key is a real key, not the NULL one a hand-written row can hold.
    EXPECT_FALSE(store->HasKey(""));

    // Copied aside, such a row is kept exactly as it was written, storage class and all.
    EXPECT_EQ(store->Read("text-int").status, store::ReadStatus::Unreadable);
    ASSERT_TRUE(store->CopyKey("text-int", "aside"));
    ASSERT_TRUE(store->CopyKey("blob-float", "aside.1"));
    // Ordering by type puts the 'float' pair before the 'int' pair. The blob's single zero byte
    // ends the C string at once, so its column shows as empty, and only typeof proves that it is
    // still a blob.
    EXPECT_EQ(raw.Rows("SELECT key, type, value, typeof(value) FROM prefs WHERE key IN ('text-int', 'aside', "
                       "'blob-float', 'aside.1') ORDER BY type, key"),
              (std::vector<std::string>{"aside.1|float||blob", "blob-float|float||blob", "aside|int|five|text",
                                        "text-int|int|five|text"}));
    // Unreadable rows can be compared too. The copy matches its source, while huge-int shares the
    // type name 'int' but holds another value.
    EXPECT_TRUE(store->SameValue("aside", "text-int"));
    EXPECT_FALSE(store->SameValue("aside", "huge-int"));
}

}  // namespace
}  // namespace platform::desktop
