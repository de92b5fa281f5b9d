// The stored-record form: indented JSON (two blanks), nulls left out, "$type" first on polymorphic
// entries, shortest round-trip numbers with ".0" on whole values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/json/Archive.h"

namespace platform::json {

// Shortest text that reads back to the same value, in the stored form ("1.0", "0.1", "1E+15", "1E-05").
std::string FormatDouble(double value);
std::string FormatFloat(float value);

// Deepest nesting a stored text may have.
inline constexpr int kMaxDepth = 64;

// Writes a record (its root carries no tag).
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
    void Key(std::string_view name);
    void Open(char bracket);
    void Close(char bracket);

    std::string m_out;
    std::vector<size_t> m_counts;  // members written per open container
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
