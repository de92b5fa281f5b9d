// An in-memory key-value store for tests and tools; can be told to fail writes to exercise error paths.
#pragma once

#include <functional>
#include <map>

#include "platform/store/IKeyValueStore.h"

namespace platform::store {

class MemoryKeyValueStore final : public IKeyValueStore {
public:
    std::optional<Entry> Get(std::string_view key) const override;
    bool Set(std::string_view key, const Entry& entry) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<std::string> Keys() const override;
    bool Save() override { return true; }

    // While set, every write (set, delete) is refused with an error line, the way a full disk would be.
    void SetWritesFail(bool fail) { m_writesFail = fail; }
    bool WritesFail() const { return m_writesFail; }

private:
    bool RefuseWrite(std::string_view what, std::string_view key) const;

    std::map<std::string, Entry, std::less<>> m_entries;
    bool m_writesFail = false;
};

}  // namespace platform::store
