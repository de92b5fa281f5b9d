// The stored-record form: indented JSON (two blanks), nulls left out, "$type" first on polymorphic
// entries, shortest round-trip numbers with ".0" on whole values, date-times as ISO 8601 text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/json/Archive.h"

namespace platform::json {

// Shortest text that reads back to the same value, in the stored form ("1.0", "0.1", "1E-05"); whole values
// are plain digits with ".0" however large ("1000000000000000.0"). A non-finite value has no stored form:
// std::domain_error.
std::string FormatDouble(double value);
std::string FormatFloat(float value);

// Deepest nesting a stored text may have.
inline constexpr int kMaxDepth = 64;

// Writes a record (its root carries no tag). Throws EncodeError, naming the member, for a value that could
// not be read back: a non-finite number, a string that is not UTF-8, a date-time the text cannot spell.
class Encoder final : public Archive {
public:
    bool IsReading() const override { return false; }
    bool Field(std::string_view name, bool& value) override;
    bool Field(std::string_view name, int32_t& value) override;
    bool Field(std::string_view name, int64_t& value) override;
    bool Field(std::string_view name, float& value) override;
    bool Field(std::string_view name, double& value) override;
    bool Field(std::string_view name, std::string& value) override;
    bool Field(std::string_view name, std::optional<std::string>& value) override;
    bool Field(std::string_view name, DateTime& value) override;
    using Archive::Field;
    bool EnterObject(std::string_view name) override;
    void LeaveObject() override;
    bool EnterArray(std::string_view name, size_t& count) override;
    void LeaveArray() override;
    std::string EnterTaggedObject() override;
    [[noreturn]] void Fail(const std::string& message) override;

    void BeginRoot();
    std::string Finish();

private:
    // One open object or array: how it is reached from its parent, and how many members it has so far.
    struct Frame {
        std::string_view name;  // empty for an array element; views the caller's name, alive while open
        size_t index;           // its place in the parent array
        size_t count;
    };

    void Key(std::string_view name);
    void Open(char bracket, std::string_view name);
    void Close(char bracket);
    // Where the member just keyed lives, e.g. "$.Items[2].Value"; built only for an error.
    std::string Site(std::string_view name) const;
    void Quoted(std::string_view text, std::string_view name);

    std::string m_out;
    std::vector<Frame> m_frames;
};

template <Record T>
std::string Encode(T& record) {
    Encoder encoder;
    encoder.BeginRoot();
    record.Serialize(encoder);
    return encoder.Finish();
}

// Reads a record from text into `record`. Throws DecodeError on malformed text, a shape that does not
// fit, an unknown or misplaced "$type", too deep nesting or numbers out of range. On a throw the record
// may be half filled: decode into a fresh object and keep it only on success.
void DecodeInto(std::string_view text, const std::function<void(Archive&)>& walk);

template <Record T>
void Decode(std::string_view text, T& record) {
    DecodeInto(text, [&record](Archive& a) { record.Serialize(a); });
}

}  // namespace platform::json
