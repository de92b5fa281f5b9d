// The remote-field markers: how the remote text of each kind of field parses.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace Tolmo::RemoteConfig {

enum class RemoteFieldKind { Bool, Int, Float, Json };

namespace detail {
// nlohmann::json as a type that depends on T: the templates below need the full JSON header only where they
// are instantiated (the .cpp files that declare remote fields), not in every file that includes this one.
template <class T, class J = nlohmann::json>
struct JsonOf {
    using type = J;
};
}  // namespace detail

// "True" / "False" in any letter case, blanks around ignored. On failure the value is false.
struct RemoteBoolField {
    static bool TryParse(std::string_view text, bool& value);
};

// A 32-bit signed integer: optional sign, digits, blanks around. On failure the value is 0.
struct RemoteIntField {
    static bool TryParse(std::string_view text, int& value);
};

// A single-precision number in the invariant culture with every number style allowed: blanks around, sign,
// decimal point, exponent, "," thousands separators, a currency sign, parentheses for negative. So "12,5"
// reads as 125. On failure the value is 0.
struct RemoteFloatField {
    static bool TryParse(std::string_view text, float& value);
};

// Empty or blank text fails; otherwise the text deserialised into T, any error failing with no value.
// Text nested deeper than a stored record may be fails too, before it is built.
struct RemoteJSONField {
    static bool IsBlank(std::string_view text);
    // False when the text is no JSON or nested too deeply.
    static bool ParseLimited(std::string_view text, nlohmann::json& parsed);

    template <class T>
    static bool TryParse(std::string_view text, T& value) {
        if (IsBlank(text)) return false;
        try {
            typename detail::JsonOf<T>::type parsed;
            if (!ParseLimited(text, parsed)) return false;
            value = parsed.template get<T>();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};

}  // namespace Tolmo::RemoteConfig
