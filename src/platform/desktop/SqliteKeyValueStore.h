// The desktop preferences store: one SQLite file, prefs.sqlite3 in the data directory, shared safely
// between processes (the game and `vaultrun prefs`).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/IKeyValueStore.h"

namespace platform::desktop {

// Every set is its own committed transaction (WAL, synchronous=FULL), so it survives the process being
// killed right after the call returns. Reads always go to the database, never to a cache, so values
// written by another process are seen at once. Not thread-safe: use one instance per thread.
class SqliteKeyValueStore final : public store::IKeyValueStore {
public:
    static constexpr std::string_view kFileName = "prefs.sqlite3";
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{2000};

    // Creates dataDir when missing and opens or creates the database in it. On failure returns null with
    // one line saying what was wrong with which path, stored in error or, when error is null, logged.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& dataDir,
                                                     std::string* error = nullptr);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    store::ReadResult Read(std::string_view key) const override;
    bool Set(std::string_view key, const store::Entry& entry) override;
    bool HasKey(std::string_view key) const override;
    bool CopyKey(std::string_view from, std::string_view to) override;
    bool SameValue(std::string_view a, std::string_view b) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<std::string> Keys() const override;
    // Every write is already durable when it returns.
    bool Save() override { return true; }

    const std::filesystem::path& Path() const { return m_path; }
    // True when the file could only be opened for reading: reads work, every write fails with an error.
    bool IsReadOnly() const;
    // How long a write waits for another process's transaction before failing.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    enum class WriteCheck { Ok, Locked, Failed };
    // Takes the write lock, waiting up to the busy time-out, and lets it go at once; Locked when another
    // connection held it all that time (another game on the same file), so that every write would fail too.
    // A read-only file is Ok: it was warned of at open. Otherwise one line naming the file goes to error.
    WriteCheck CheckWrite(std::string* error) const;

private:
    struct Impl;
    // Only Open() can make one; the tag keeps the constructor usable by std::make_unique.
    struct OpenTag {
        explicit OpenTag() = default;
    };

public:
    SqliteKeyValueStore(OpenTag, std::filesystem::path path, std::unique_ptr<Impl> impl);

private:
    std::filesystem::path m_path;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::desktop
