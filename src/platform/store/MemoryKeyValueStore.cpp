/*
 * Keeps the rows in an ordered map, where a row without an entry stands for one that cannot be
 * read. Set and SetUnreadable both store through Put, while Set, CopyKey, DeleteKey and DeleteAll
 * first consult the m_writesFail switch and change nothing while it is on.
 */
#include "platform/store/MemoryKeyValueStore.h"

#include "platform/engine/Log.h"

namespace platform::store {

ReadResult MemoryKeyValueStore::Read(std::string_view key) const {
    const auto it = m_rows.find(key);
    // A default ReadResult has the status Absent.
    if (it == m_rows.end()) return {};
    if (!it->second.entry) return {ReadStatus::Unreadable, {}, it->second.problem};
    return {ReadStatus::Present, *it->second.entry, {}};
}

bool MemoryKeyValueStore::Set(std::string_view key, const Entry& entry) {
    // Checked before the switch, so a mismatched entry throws even while writes are failing.
    CheckEntry(entry);
    if (m_writesFail) return RefuseWrite("write", key);
    Put(key, Row{entry, {}});
    return true;
}

// Ignores m_writesFail, so a test can plant a bad row at any time.
void MemoryKeyValueStore::SetUnreadable(std::string_view key, std::string problem) {
    Put(key, Row{std::nullopt, std::move(problem)});
}

void MemoryKeyValueStore::Put(std::string_view key, Row row) {
    // The map's transparent comparator looks up the string_view directly; a std::string key is
    // built only for a new row.
    const auto it = m_rows.find(key);
    if (it != m_rows.end()) {
        it->second = std::move(row);
    } else {
        m_rows.emplace(std::string(key), std::move(row));
    }
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    // True for an unreadable row as well.
    return m_rows.find(key) != m_rows.end();
}

bool MemoryKeyValueStore::CopyKey(std::string_view from, std::string_view to) {
    if (m_writesFail) return RefuseWrite("copy to", to);
    const auto it = m_rows.find(from);
    if (it == m_rows.end()) {
        engine::Log::Error("prefs: cannot copy key '" + std::string(from) + "': it is absent");
        return false;
    }
    Row copy = it->second;
    Put(to, std::move(copy));
    return true;
}

bool MemoryKeyValueStore::SameValue(std::string_view a, std::string_view b) const {
    const auto first = m_rows.find(a);
    const auto second = m_rows.find(b);
    // Two absent keys are not the same value. Int 1 and Float 1.0 differ, and unreadable rows
    // match when their problem texts do.
    return first != m_rows.end() && second != m_rows.end() && first->second == second->second;
}

bool MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (m_writesFail) return RefuseWrite("delete", key);
    const auto it = m_rows.find(key);
    if (it != m_rows.end()) m_rows.erase(it);
    return true;
}

bool MemoryKeyValueStore::DeleteAll() {
    if (m_writesFail) {
        engine::Log::Error("prefs: cannot delete all keys (writes are failing)");
        return false;
    }
    m_rows.clear();
    return true;
}

std::vector<std::string> MemoryKeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_rows.size());
    // Map order is the byte order the interface promises.
    for (const auto& [key, row] : m_rows) keys.push_back(key);
    return keys;
}

// Always returns false, so a writer can log and fail in one return statement.
bool MemoryKeyValueStore::RefuseWrite(std::string_view what, std::string_view key) const {
    engine::Log::Error("prefs: cannot " + std::string(what) + " key '" + std::string(key) + "' (writes are failing)");
    return false;
}

}  // namespace platform::store
