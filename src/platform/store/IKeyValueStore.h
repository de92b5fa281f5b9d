// The engine's persistent preferences: typed values (int, float, string) under string keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::store {

enum class ValueType { Int, Float, String };

// "int", "float", "string": the names used in the database and on the command line.
std::string_view ToString(ValueType type);
std::optional<ValueType> ParseValueType(std::string_view text);

using Value = std::variant<int, float, std::string>;

// One stored value with its type; `type` always matches the alternative held by `value`.
struct Entry {
    ValueType type = ValueType::Int;
    Value value = 0;

    static Entry Int(int v) { return {ValueType::Int, v}; }
    static Entry Float(float v) { return {ValueType::Float, v}; }
    static Entry String(std::string v) { return {ValueType::String, std::move(v)}; }

    friend bool operator==(const Entry&, const Entry&) = default;
};

// What a read found under a key. A row that is there but cannot be read is not "absent": callers that would
// write a default over a missing value must not do so over it.
enum class ReadStatus {
    Absent,
    Present,
    Unreadable,  // a row of an unknown or inconsistent type (a hand-edited file)
    Failed,      // the read itself failed (an I/O error, a damaged file)
};

struct ReadResult {
    ReadStatus status = ReadStatus::Absent;
    Entry entry;          // when Present
    std::string problem;  // when Unreadable or Failed: one line naming the key and what is wrong
};

// Implementations provide the primitives (Read/Set/HasKey/...); Get and the typed accessors are built on
// them so every store shares the same rule: a value read with the wrong type yields the caller's default.
// Writers return false and log an error line naming the key when a value could not be stored.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    // Logs nothing: the problem of an unreadable row is in the result.
    virtual ReadResult Read(std::string_view key) const = 0;
    // The entry, or nullopt when the key is absent or its row cannot be read (which is logged).
    std::optional<Entry> Get(std::string_view key) const;
    // Throws std::invalid_argument when entry.type does not match entry.value (a caller bug).
    virtual bool Set(std::string_view key, const Entry& entry) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Copies the row under `from`, as stored and whether or not it can be read, to `to` (replacing what
    // was there). False, with an error line, when it could not or `from` is absent.
    virtual bool CopyKey(std::string_view from, std::string_view to) = 0;
    // True when both keys hold rows of the same type and value, readable or not.
    virtual bool SameValue(std::string_view a, std::string_view b) const = 0;
    // Deleting a missing key succeeds.
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Every key, in byte order.
    virtual std::vector<std::string> Keys() const = 0;
    // Makes every earlier write durable; stores whose writes are durable on return just answer true.
    virtual bool Save() = 0;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool SetInt(std::string_view key, int value) { return Set(key, Entry::Int(value)); }
    bool SetFloat(std::string_view key, float value) { return Set(key, Entry::Float(value)); }
    bool SetString(std::string_view key, std::string_view value) { return Set(key, Entry::String(std::string(value))); }

protected:
    // For implementations: rejects an entry whose type tag and value disagree.
    static void CheckEntry(const Entry& entry);
};

}  // namespace platform::store
