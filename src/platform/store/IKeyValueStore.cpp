/*
 * Builds the typed reads on top of the virtual Read. Get turns a ReadResult into an optional entry
 * and does the logging, and the typed getters call Get and fall back to the caller's default.
 * Absent, unreadable and failed reads all look alike after Get, so code that must tell them apart
 * has to call Read itself.
 */
#include "platform/store/IKeyValueStore.h"

#include <stdexcept>

#include "platform/engine/Log.h"

namespace platform::store {

std::string_view ToString(ValueType type) {
    switch (type) {
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// The match is exact and case-sensitive: "Int" gives nullopt.
std::optional<ValueType> ParseValueType(std::string_view text) {
    if (text == "int") return ValueType::Int;
    if (text == "float") return ValueType::Float;
    if (text == "string") return ValueType::String;
    return std::nullopt;
}

std::optional<Entry> IKeyValueStore::Get(std::string_view key) const {
    ReadResult read = Read(key);
    switch (read.status) {
        case ReadStatus::Present:
            return std::move(read.entry);
        case ReadStatus::Absent:
            return std::nullopt;
        case ReadStatus::Unreadable:
            engine::Log::Warning("prefs: " + read.problem + "; reading it as absent");
            return std::nullopt;
        case ReadStatus::Failed:
            engine::Log::Error("prefs: " + read.problem);
            return std::nullopt;
    }
    return std::nullopt;
}

int IKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const auto entry = Get(key);
    // The type is tested before std::get, which throws on the wrong alternative. Nothing is
    // converted: a stored float 2.0 read with a default of 5 gives 5.
    if (!entry || entry->type != ValueType::Int) return defaultValue;
    return std::get<int>(entry->value);
}

float IKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto entry = Get(key);
    if (!entry || entry->type != ValueType::Float) return defaultValue;
    return std::get<float>(entry->value);
}

std::string IKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    // Not const, so the string can be moved out of the entry instead of copied.
    auto entry = Get(key);
    if (!entry || entry->type != ValueType::String) return std::string(defaultValue);
    return std::get<std::string>(std::move(entry->value));
}

void IKeyValueStore::CheckEntry(const Entry& entry) {
    // Entry's members are public, so a caller can pair ValueType::Int with a string; the factory
    // functions cannot.
    const bool matches = (entry.type == ValueType::Int && std::holds_alternative<int>(entry.value)) ||
                         (entry.type == ValueType::Float && std::holds_alternative<float>(entry.value)) ||
                         (entry.type == ValueType::String && std::holds_alternative<std::string>(entry.value));
    if (!matches) throw std::invalid_argument("key-value entry: type tag does not match the value it holds");
}

}  // namespace platform::store
