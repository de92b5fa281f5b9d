// Records declare their stored members once, in Serialize(Archive&); the encoder and the decoder both
// walk that declaration, so the written and the read forms cannot drift apart.
//
//   void Serialize(json::Archive& a) {
//       a.Field("Id", m_id);                 // std::optional<std::string>: null is left out
//       a.Field("Value", m_value);           // numbers, bools, strings, DateTime
//       a.Field("Bonus", m_bonus);           // nested record (has Serialize)
//       a.Field("Items", m_items, registry); // polymorphic list: each entry starts with "$type"
//       a.ReadOnly("Count", count);          // written, ignored when read
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/DateTime.h"
#include "platform/json/TypeRegistry.h"

namespace platform::json {

// A stored text that does not fit its record; `Site()` names where (e.g. "$.Items[1].$type").
class DecodeError : public std::runtime_error {
public:
    DecodeError(const std::string& message, std::string site) : std::runtime_error(message), m_site(std::move(site)) {}
    const std::string& Site() const { return m_site; }

private:
    std::string m_site;
};

// A record holding a value that has no stored form (a non-finite number, a string that is not UTF-8); the
// message and `Site()` name the member (e.g. "$.PlayTime").
class EncodeError : public std::runtime_error {
public:
    EncodeError(const std::string& message, std::string site) : std::runtime_error(message), m_site(std::move(site)) {}
    const std::string& Site() const { return m_site; }

private:
    std::string m_site;
};

class Archive;

template <class T>
concept Record = requires(T& t, Archive& a) {
    t.Serialize(a);
};

// An observable value holder: stored as {"Value": ..., "HasValue": true}.
template <class T>
concept ReactiveValue = requires(T& t) {
    t.Value();
    t.HasValue();
    t.SetValue(t.Value());
};

class Archive {
public:
    virtual ~Archive() = default;
    virtual bool IsReading() const = 0;

    // Primitives. An empty name is the next element of the array being walked.
    // Reading returns whether the member was present (absent members keep their value).
    virtual bool Field(std::string_view name, bool& value) = 0;
    virtual bool Field(std::string_view name, int32_t& value) = 0;
    virtual bool Field(std::string_view name, int64_t& value) = 0;
    virtual bool Field(std::string_view name, float& value) = 0;
    virtual bool Field(std::string_view name, double& value) = 0;
    virtual bool Field(std::string_view name, std::string& value) = 0;
    virtual bool Field(std::string_view name, std::optional<std::string>& value) = 0;
    virtual bool Field(std::string_view name, DateTime& value) = 0;

    // A plain member that is stored but never read back (a get-only property).
    template <class T>
    void ReadOnly(std::string_view name, T value) {
        if (!IsReading()) Field(name, value);
    }

    template <Record T>
    bool Field(std::string_view name, T& record) {
        if (!EnterObject(name)) return false;
        record.Serialize(*this);
        LeaveObject();
        return true;
    }

    // Reading sets the value through the holder, so its observers hear of it.
    template <ReactiveValue T>
    bool Field(std::string_view name, T& property) {
        if (!EnterObject(name)) return false;
        auto value = property.Value();
        if (Field("Value", value) && IsReading()) property.SetValue(value);
        ReadOnly("HasValue", true);
        LeaveObject();
        return true;
    }

    template <class T>
    bool Field(std::string_view name, std::vector<T>& list) {
        size_t count = list.size();
        if (!EnterArray(name, count)) return false;
        // Reading appends to what the constructor made, as the stored form expects.
        const size_t start = IsReading() ? list.size() : 0;
        if (IsReading()) list.resize(start + count);
        for (size_t i = 0; i < count; ++i) Field(std::string_view{}, list[start + i]);
        LeaveArray();
        return true;
    }

    // A list whose entries are of several classes: each entry carries its class's tag first.
    // Entries are held by unique_ptr or shared_ptr.
    template <class Ptr, class Base = typename Ptr::element_type>
    bool Field(std::string_view name, std::vector<Ptr>& list, const TypeRegistry<Base>& registry) {
        size_t count = list.size();
        if (!EnterArray(name, count)) return false;
        if (IsReading()) {
            for (size_t i = 0; i < count; ++i) {
                const std::string tag = EnterTaggedObject();
                std::unique_ptr<Base> item = registry.Create(tag);
                if (!item) Fail("Type specified in JSON '" + tag + "' was not resolved.");
                item->Serialize(*this);
                LeaveObject();
                list.push_back(Ptr(std::move(item)));
            }
        } else {
            for (auto& item : list) {
                if (!item) continue;  // a null entry would be written as null; we keep none
                EnterObject({});
                std::string tag(item->TypeTag());
                Field("$type", tag);
                item->Serialize(*this);
                LeaveObject();
            }
        }
        LeaveArray();
        return true;
    }

    // Structure. EnterObject/EnterArray return false when reading and the member is absent or null.
    virtual bool EnterObject(std::string_view name) = 0;
    virtual void LeaveObject() = 0;
    virtual bool EnterArray(std::string_view name, size_t& count) = 0;
    virtual void LeaveArray() = 0;
    // Reading: enters the next array element, which must be an object whose first member is "$type".
    virtual std::string EnterTaggedObject() = 0;
    // Reading: throws a DecodeError at the current site.
    [[noreturn]] virtual void Fail(const std::string& message) = 0;
};

}  // namespace platform::json
