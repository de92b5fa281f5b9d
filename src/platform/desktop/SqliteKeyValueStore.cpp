/*
 * Keeps typed preferences as rows of key, type and value in one SQLite table. Open sets up the
 * directory, the connection, the journal settings and the table in that order, then prepares the
 * statements that Impl owns for the life of the store. A read or write method wraps one of them in
 * a StatementRun, binds its arguments, steps it and turns the SQLite result code into a return
 * value, with failures logged or handed back as text. The statements are shared between calls,
 * const ones included, so two runs of the same statement must not overlap.
 */
#include "platform/desktop/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "platform/engine/Log.h"

namespace platform::desktop {

using store::Entry;
using store::ValueType;

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// One execution of a prepared statement. Resetting on scope exit matters: a SELECT left un-reset keeps
// its read snapshot open, which would hide later writes of other processes and block WAL checkpoints.
class StatementRun {
public:
    // Bound text is not copied (SQLITE_STATIC), so the caller's string must stay alive and
    // unchanged until the run ends. The destructor clears the bindings, so the statement is not
    // left pointing at it.
    explicit StatementRun(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementRun() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

    // A null pointer would bind SQL NULL, so empty texts get a real (empty) buffer.
    int BindText(int index, std::string_view text) {
        const char* data = text.data() != nullptr ? text.data() : "";
        return sqlite3_bind_text64(m_statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int BindInt(int index, int value) { return sqlite3_bind_int(m_statement, index, value); }
    int BindDouble(int index, double value) { return sqlite3_bind_double(m_statement, index, value); }
    int Step() { return sqlite3_step(m_statement); }
    sqlite3_stmt* Get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

// The blob call comes before the byte count because it may convert the value, and the count must
// be that of the converted form. SQLite returns a null pointer for NULL and for an empty blob;
// both become an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Rows written by this class always decode; anything else (a hand-edited file) is reported, not guessed at.
std::optional<Entry> DecodeRow(sqlite3_stmt* statement, int typeColumn, int valueColumn) {
    const auto type = store::ParseValueType(ColumnText(statement, typeColumn));
    if (!type) return std::nullopt;
    // The storage class is read before the value is fetched, since SQLite leaves it undefined
    // after a conversion. The value column has no declared type, so what was bound is what is
    // stored: the string "12" stays TEXT and is not taken for a number.
    const int storage = sqlite3_column_type(statement, valueColumn);
    switch (*type) {
        case ValueType::Int: {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 value = sqlite3_column_int64(statement, valueColumn);
            // SQLite integers have 64 bits; 2147483648 is one past a 32-bit int and is reported as
            // undecodable instead of wrapping to a negative number.
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return Entry::Int(static_cast<int>(value));
        }
        case ValueType::Float:
            // SQLite stores a NaN as NULL; a float row holding NULL can only have been a NaN.
            if (storage == SQLITE_NULL) return Entry::Float(std::numeric_limits<float>::quiet_NaN());
            // A whole number under the float type is accepted, so 3 reads as 3.0f. Set widens a
            // float to double, which is exact, so the narrowing below restores the same float.
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
            return Entry::Float(static_cast<float>(sqlite3_column_double(statement, valueColumn)));
        case ValueType::String:
            if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return std::nullopt;
            return Entry::String(ColumnText(statement, valueColumn));
    }
    return std::nullopt;
}

std::string Quoted(std::string_view key) {
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted.append(1, '\'').append(key).append(1, '\'');
    return quoted;
}

}  // namespace

struct SqliteKeyValueStore::Impl {
    sqlite3* db = nullptr;
    StatementPtr select;
    StatementPtr upsert;
    StatementPtr exists;
    StatementPtr remove;
    StatementPtr removeAll;
    StatementPtr keys;
    StatementPtr copy;
    StatementPtr same;

    // Member destructors run after this body, so without the explicit resets the statements would
    // still be alive when sqlite3_close is called. Closing a null handle does nothing, which
    // covers an open that yielded no connection.
    ~Impl() {
        // Statements first: a connection with live statements does not close.
        select.reset();
        upsert.reset();
        exists.reset();
        remove.reset();
        removeAll.reset();
        keys.reset();
        copy.reset();
        same.reset();
        sqlite3_close(db);
    }

    std::string LastError() const { return sqlite3_errmsg(db); }
    // The connection's message when it is about this failure (it names the cause), else the generic text.
    std::string Describe(int rc) const {
        // Open asks for extended result codes, so rc and the connection's extended code can be
        // compared directly. If they differ, the connection's message belongs to some other call.
        return sqlite3_extended_errcode(db) == rc ? LastError() : std::string(sqlite3_errstr(rc));
    }

    bool Prepare(const char* sql, StatementPtr& out) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return false;
        }
        out.reset(statement);
        return true;
    }
};

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& dataDir,
                                                               std::string* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<SqliteKeyValueStore> {
        if (error != nullptr) {
            *error = std::move(message);
        } else {
            engine::Log::Error("prefs: " + message);
        }
        return nullptr;
    };

    std::error_code ec;
    if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
        return fail("data directory " + dataDir.string() + " exists but is not a directory");
    }
    std::filesystem::create_directories(dataDir, ec);
    if (ec) return fail("cannot create data directory " + dataDir.string() + ": " + ec.message());

    const std::filesystem::path path = dataDir / kFileName;
    auto impl = std::make_unique<Impl>();
    const int openRc = sqlite3_open_v2(path.c_str(), &impl->db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    // SQLite normally hands back a connection even when opening fails, and the message is read
    // from it. The connection is null when memory ran out, and the text for openRc is used then.
    auto failSql = [&](std::string_view doing) {
        return fail("cannot " + std::string(doing) + " prefs database " + path.string() + ": " +
                    (impl->db != nullptr ? impl->LastError() : std::string(sqlite3_errstr(openRc))));
    };
    if (openRc != SQLITE_OK) return failSql("open");
    sqlite3_busy_timeout(impl->db, static_cast<int>(kDefaultBusyTimeout.count()));

    // SQLite falls back to read-only when the file is write-protected, without an error. The setup
    // for writable files is skipped then, so the table must already exist or the preparation below
    // fails.
    const bool readOnly = sqlite3_db_readonly(impl->db, "main") == 1;
    if (readOnly) {
        engine::Log::Warning("prefs: database " + path.string() + " is read-only; changes will not be saved");
    } else {
        std::string journalMode;
        auto captureMode = [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0] != nullptr) *static_cast<std::string*>(out) = values[0];
            return 0;
        };
        if (sqlite3_exec(impl->db, "PRAGMA journal_mode=WAL", captureMode, &journalMode, nullptr) != SQLITE_OK) {
            return failSql("configure");
        }
        if (journalMode != "wal") {
            engine::Log::Warning("prefs: database " + path.string() + " runs in journal mode '" + journalMode +
                                 "' instead of WAL");
        }
        // FULL: a commit is on disk before the set returns, even if the machine loses power right after.
        if (sqlite3_exec(impl->db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(impl->db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT, value)", nullptr,
                         nullptr, nullptr) != SQLITE_OK) {
            return failSql("initialise");
        }
    }

    // Preparation needs the table, so it follows the creation above, and the first failure ends
    // the chain. The key listing filters NULL because SQLite allows NULL in a TEXT primary key.
    // The comparison uses IS, which treats two NULLs as equal, so two stored NaN floats compare as
    // the same value.
    if (!impl->Prepare("SELECT type, value FROM prefs WHERE key = ?1", impl->select) ||
        !impl->Prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", impl->upsert) ||
        !impl->Prepare("SELECT 1 FROM prefs WHERE key = ?1", impl->exists) ||
        !impl->Prepare("DELETE FROM prefs WHERE key = ?1", impl->remove) ||
        !impl->Prepare("DELETE FROM prefs", impl->removeAll) ||
        !impl->Prepare("SELECT key FROM prefs WHERE key IS NOT NULL ORDER BY key", impl->keys) ||
        !impl->Prepare(
            "INSERT OR REPLACE INTO prefs(key, type, value) SELECT ?2, type, value FROM prefs WHERE key = ?1",
            impl->copy) ||
        !impl->Prepare("SELECT a.type IS b.type AND a.value IS b.value FROM prefs a, prefs b "
                       "WHERE a.key = ?1 AND b.key = ?2",
                       impl->same)) {
        // A read-only file in a directory that SQLite cannot write either is unreadable in WAL mode.
        return failSql(readOnly ? "read the read-only" : "read");
    }
    return std::make_unique<SqliteKeyValueStore>(OpenTag{}, path, std::move(impl));
}

SqliteKeyValueStore::SqliteKeyValueStore(OpenTag, std::filesystem::path path, std::unique_ptr<Impl> impl)
    : m_path(std::move(path)), m_impl(std::move(impl)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

bool SqliteKeyValueStore::IsReadOnly() const {
    return sqlite3_db_readonly(m_impl->db, "main") == 1;
}

void SqliteKeyValueStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(m_impl->db, static_cast<int>(timeout.count()));
}

SqliteKeyValueStore::WriteCheck SqliteKeyValueStore::CheckWrite(std::string* error) const {
    if (IsReadOnly()) return WriteCheck::Ok;
    // BEGIN IMMEDIATE takes the write lock without changing a row, and ROLLBACK gives it up again.
    // A transaction left open would turn later sets into uncommitted changes.
    const int rc = sqlite3_exec(m_impl->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
        return WriteCheck::Ok;
    }
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    const bool locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    const std::string message = locked ? "prefs database " + m_path.string() + " is locked by another process"
                                       : "cannot write prefs database " + m_path.string() + ": " + m_impl->Describe(rc);
    if (error != nullptr) *error = message;
    return locked ? WriteCheck::Locked : WriteCheck::Failed;
}

// A missing row gives a default ReadResult, an SQLite error gives Failed and a row that DecodeRow
// rejects gives Unreadable. A failed bind skips the step; its code is neither DONE nor ROW, so it
// ends in the Failed branch.
store::ReadResult SqliteKeyValueStore::Read(std::string_view key) const {
    StatementRun run(m_impl->select.get());
    int rc = run.BindText(1, key);
    if (rc == SQLITE_OK) rc = run.Step();
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) {
        return {store::ReadStatus::Failed,
                {},
                "cannot read key " + Quoted(key) + " from " + m_path.string() + ": " + m_impl->Describe(rc)};
    }
    auto entry = DecodeRow(run.Get(), 0, 1);
    if (!entry) {
        return {store::ReadStatus::Unreadable,
                {},
                "key " + Quoted(key) + " in " + m_path.string() + " holds a value of an unknown or inconsistent type"};
    }
    return {store::ReadStatus::Present, std::move(*entry), {}};
}

// Replaces the whole row, so a key may change its type from one set to the next. No transaction is
// open, so SQLite commits the row by itself before the step returns DONE.
bool SqliteKeyValueStore::Set(std::string_view key, const Entry& entry) {
    CheckEntry(entry);
    StatementRun run(m_impl->upsert.get());
    // A failed bind (a value over SQLite's size limit) would otherwise store NULL without complaint.
    int rc = run.BindText(1, key);
    if (rc == SQLITE_OK) rc = run.BindText(2, store::ToString(entry.type));
    if (rc == SQLITE_OK) {
        // std::get throws when the held value does not match the type, so both must agree by this
        // point.
        switch (entry.type) {
            case ValueType::Int:
                rc = run.BindInt(3, std::get<int>(entry.value));
                break;
            case ValueType::Float:
                rc = run.BindDouble(3, static_cast<double>(std::get<float>(entry.value)));
                break;
            case ValueType::String:
                rc = run.BindText(3, std::get<std::string>(entry.value));
                break;
        }
    }
    if (rc == SQLITE_OK) rc = run.Step();
    if (rc != SQLITE_DONE) {
        engine::Log::Error("prefs: cannot write key " + Quoted(key) + " to " + m_path.string() + ": " +
                           m_impl->Describe(rc));
        return false;
    }
    return true;
}

// A failed lookup is logged and answered with false, so the caller cannot tell it from an absent
// key; Read keeps the two apart.
bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    StatementRun run(m_impl->exists.get());
    int rc = run.BindText(1, key);
    if (rc == SQLITE_OK) rc = run.Step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        engine::Log::Error("prefs: cannot read key " + Quoted(key) + " from " + m_path.string() + ": " +
                           m_impl->Describe(rc));
    }
    return false;
}

// One INSERT ... SELECT copies type and value inside the database, so no other process can change
// the source between reading and writing. An existing target is replaced.
bool SqliteKeyValueStore::CopyKey(std::string_view from, std::string_view to) {
    StatementRun run(m_impl->copy.get());
    int rc = run.BindText(1, from);
    if (rc == SQLITE_OK) rc = run.BindText(2, to);
    if (rc == SQLITE_OK) rc = run.Step();
    if (rc != SQLITE_DONE) {
        engine::Log::Error("prefs: cannot copy key " + Quoted(from) + " to " + Quoted(to) + " in " + m_path.string() +
                           ": " + m_impl->Describe(rc));
        return false;
    }
    // An absent source selects no rows, which SQLite treats as success with zero changes, so the
    // change count is what reveals it.
    if (sqlite3_changes(m_impl->db) == 0) {
        engine::Log::Error("prefs: cannot copy key " + Quoted(from) + " in " + m_path.string() + ": it is absent");
        return false;
    }
    return true;
}

// The query joins the two rows, so if either key is missing there is no row and the answer is
// false, even when both are absent. Type and value must both match: int 1 and float 1.0 have equal
// values in SQL but different types, which gives 0.
bool SqliteKeyValueStore::SameValue(std::string_view a, std::string_view b) const {
    StatementRun run(m_impl->same.get());
    int rc = run.BindText(1, a);
    if (rc == SQLITE_OK) rc = run.BindText(2, b);
    if (rc == SQLITE_OK) rc = run.Step();
    if (rc == SQLITE_ROW) return sqlite3_column_int(run.Get(), 0) == 1;
    if (rc != SQLITE_DONE) {
        engine::Log::Error("prefs: cannot compare keys " + Quoted(a) + " and " + Quoted(b) + " in " + m_path.string() +
                           ": " + m_impl->Describe(rc));
    }
    return false;
}

// Deleting an absent key also ends in DONE and returns true; false means that the delete itself
// failed.
bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
    StatementRun run(m_impl->remove.get());
    int rc = run.BindText(1, key);
    if (rc == SQLITE_OK) rc = run.Step();
    if (rc != SQLITE_DONE) {
        engine::Log::Error("prefs: cannot delete key " + Quoted(key) + " from " + m_path.string() + ": " +
                           m_impl->Describe(rc));
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::DeleteAll() {
    StatementRun run(m_impl->removeAll.get());
    const int rc = run.Step();
    if (rc != SQLITE_DONE) {
        engine::Log::Error("prefs: cannot delete all keys from " + m_path.string() + ": " + m_impl->Describe(rc));
        return false;
    }
    return true;
}

// Keys come in the byte order of the text, SQLite's default collation. If a step fails midway, the
// error is logged and the keys read so far are returned, so the list can be incomplete.
std::vector<std::string> SqliteKeyValueStore::Keys() const {
    std::vector<std::string> keys;
    StatementRun run(m_impl->keys.get());
    int rc = SQLITE_ROW;
    while ((rc = run.Step()) == SQLITE_ROW) keys.push_back(ColumnText(run.Get(), 0));
    if (rc != SQLITE_DONE) {
        engine::Log::Error("prefs: cannot list keys of " + m_path.string() + ": " + m_impl->Describe(rc));
    }
    return keys;
}

}  // namespace platform::desktop
