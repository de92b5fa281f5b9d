#include "platform/store/MemoryKeyValueStore.h"

#include "platform/engine/Log.h"

namespace platform::store {

std::optional<Entry> MemoryKeyValueStore::Get(std::string_view key) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    return it->second;
}

bool MemoryKeyValueStore::Set(std::string_view key, const Entry& entry) {
    CheckEntry(entry);
    if (m_writesFail) return RefuseWrite("write", key);
    const auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        it->second = entry;
    } else {
        m_entries.emplace(std::string(key), entry);
    }
    return true;
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return m_entries.find(key) != m_entries.end();
}

bool MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (m_writesFail) return RefuseWrite("delete", key);
    const auto it = m_entries.find(key);
    if (it != m_entries.end()) m_entries.erase(it);
    return true;
}

bool MemoryKeyValueStore::DeleteAll() {
    if (m_writesFail) {
        engine::Log::Error("prefs: cannot delete all keys (writes are failing)");
        return false;
    }
    m_entries.clear();
    return true;
}

std::vector<std::string> MemoryKeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries) keys.push_back(key);
    return keys;
}

bool MemoryKeyValueStore::RefuseWrite(std::string_view what, std::string_view key) const {
    engine::Log::Error("prefs: cannot " + std::string(what) + " key '" + std::string(key) + "' (writes are failing)");
    return false;
}

}  // namespace platform::store
