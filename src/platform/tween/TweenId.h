// What a tween is known by for Kill / IsTweening: none, an integer, a text or an object's address.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform::tween {

class TweenId {
public:
    TweenId() = default;
    TweenId(std::nullptr_t) {}
    TweenId(const void* object) : m_value(FromObject(object)) {}
    TweenId(const char* text) : m_value(std::string(text ? text : "")) {}
    TweenId(std::string_view text) : m_value(std::string(text)) {}
    TweenId(std::string text) : m_value(std::move(text)) {}
    template <std::integral I>
    TweenId(I value) : m_value(static_cast<int64_t>(value)) {}
    template <class E>
    requires std::is_enum_v<E> TweenId(E value) : m_value(static_cast<int64_t>(value)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(m_value); }
    // The object address, or null when this id is not an object.
    const void* Object() const {
        const auto* p = std::get_if<const void*>(&m_value);
        return p ? *p : nullptr;
    }

    friend bool operator==(const TweenId&, const TweenId&) = default;

private:
    using Value = std::variant<std::monostate, int64_t, std::string, const void*>;
    static Value FromObject(const void* object) {
        return object ? Value(std::in_place_index<3>, object) : Value(std::in_place_index<0>);
    }

    Value m_value;
};

}  // namespace platform::tween
