// An in-memory key-value store for tests and tools; can be told to fail writes, and can hold rows it cannot
// read, to exercise error paths.
#pragma once

#include <functional>
#include <map>

#include "platform/store/IKeyValueStore.h"

namespace platform::store {

class MemoryKeyValueStore final : public IKeyValueStore {
public:
    ReadResult Read(std::string_view key) const override;
    bool Set(std::string_view key, const Entry& entry) override;
    bool HasKey(std::string_view key) const override;
    bool CopyKey(std::string_view from, std::string_view to) override;
    bool SameValue(std::string_view a, std::string_view b) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<std::string> Keys() const override;
    bool Save() override { return true; }

    // While set, every write (set, copy, delete) is refused with an error line, the way a full disk would be.
    void SetWritesFail(bool fail) { m_writesFail = fail; }
    bool WritesFail() const { return m_writesFail; }
    // Puts a row under `key` that reads as Unreadable with `problem`, as a hand-edited database row would.
    void SetUnreadable(std::string_view key, std::string problem);

private:
    // An entry, or a row that cannot be read (no entry) with what is wrong with it.
    struct Row {
        std::optional<Entry> entry;
        std::string problem;
        friend bool operator==(const Row&, const Row&) = default;
    };

    bool RefuseWrite(std::string_view what, std::string_view key) const;
    void Put(std::string_view key, Row row);

    std::map<std::string, Row, std::less<>> m_rows;
    bool m_writesFail = false;
};

}  // namespace platform::store
