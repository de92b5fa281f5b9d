/*
 * Turns remote text into bool, int, float or JSON values. The three scalar parsers trim the text,
 * reset the output, and write a parsed value only once the whole text has been accepted, so
 * leftover characters mean failure. JSON text goes through nlohmann::json with a nesting limit,
 * and the template in the header converts the result to the field's type.
 */
#include "tolmo/remoteconfig/RemoteField.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/json/Codec.h"

namespace Tolmo::RemoteConfig {

namespace {

// The range '\t' to '\r' also covers line feed, vertical tab and form feed. NUL counts as blank,
// so text padded with zero bytes still parses.
bool IsBlankChar(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for negative char values, which UTF-8 bytes
        // can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Shortens the caller's view only on a match, so a failed attempt leaves the text as it was.
bool StripPrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool StripSuffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
}

// The invariant culture's currency sign.
constexpr std::string_view kCurrency = "\xC2\xA4";

}  // namespace

bool RemoteBoolField::TryParse(std::string_view text, bool& value) {
    value = false;
    const std::string_view word = Trim(text);
    if (EqualsIgnoreCase(word, "true")) {
        value = true;
        return true;
    }
    return EqualsIgnoreCase(word, "false");
}

bool RemoteIntField::TryParse(std::string_view text, int& value) {
    value = 0;
    std::string_view number = Trim(text);
    const bool negative = StripPrefix(number, "-");
    if (!negative) StripPrefix(number, "+");
    // std::from_chars accepts a minus itself, so without the digit check "--5" would lose one
    // sign, be read as -5 and come out as 5.
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number.front()))) return false;
    // Parsed as a magnitude with the sign applied after, so INT_MIN is reachable.
    long long magnitude = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    if (error != std::errc{} || end != number.data() + number.size()) return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    // "-2147483648" has the magnitude 2147483648, which fits long long and passes once negated.
    // The same digits without the minus are rejected.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool RemoteFloatField::TryParse(std::string_view text, float& value) {
    value = 0.f;
    std::string_view number = Trim(text);
    bool negative = false;
    // Parentheses count as the sign: "(5)" gives -5, while "(-5)" fails because the inner minus is
    // not stripped and stands where a digit is needed.
    if (number.size() >= 2 && number.front() == '(' && number.back() == ')') {
        number = Trim(number.substr(1, number.size() - 2));
        negative = true;
    }
    // Sign and currency sign may come on either side, in either order, blanks between allowed.
    bool signSeen = negative;
    bool currencySeen = false;
    // Each pass takes at most one mark and the loop ends on a pass that finds none. For "5
    // \xC2\xA4-" the minus goes first, then the currency sign, then the blank, leaving "5". A
    // second sign stays in the text and fails it later.
    for (bool progress = true; progress;) {
        progress = false;
        number = Trim(number);
        if (!signSeen && (number.starts_with('+') || number.starts_with('-'))) {
            negative = number.front() == '-';
            number.remove_prefix(1);
            signSeen = progress = true;
        } else if (!signSeen && (number.ends_with('+') || number.ends_with('-'))) {
            negative = number.back() == '-';
            number.remove_suffix(1);
            signSeen = progress = true;
        } else if (!currencySeen && (StripPrefix(number, kCurrency) || StripSuffix(number, kCurrency))) {
            currencySeen = progress = true;
        }
    }

    // Digits with "," group separators in the integral part, then an optional fraction and exponent.
    std::string plain;
    size_t i = 0;
    bool digits = false;
    for (; i < number.size() && (std::isdigit(static_cast<unsigned char>(number[i])) || number[i] == ','); ++i) {
        // Commas are dropped without checking group sizes, so "1,234.5" becomes "1234.5". After
        // the point a comma is left over and fails the text.
        if (number[i] == ',') continue;
        plain += number[i];
        digits = true;
    }
    if (i < number.size() && number[i] == '.') {
        plain += '.';
        for (++i; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i) {
            plain += number[i];
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "," do not.
    if (!digits) return false;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) plain += number[i++];
        const size_t exponentStart = i;
        for (; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i) plain += number[i];
        if (i == exponentStart) return false;
    }
    if (i != number.size()) return false;

    float parsed = 0.f;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // A number too large for float, such as "1e99", ends here as a failure, with value still 0.
    if (error != std::errc{} || end != plain.data() + plain.size() || !std::isfinite(parsed)) return false;
    value = negative ? -parsed : parsed;
    return true;
}

bool RemoteJSONField::IsBlank(std::string_view text) {
    return Trim(text).empty();
}

bool RemoteJSONField::ParseLimited(std::string_view text, nlohmann::json& parsed) {
    bool tooDeep = false;
    // The final false turns parse exceptions off, so a syntax error comes back as a discarded
    // value.
    parsed = nlohmann::json::parse(
        text.begin(), text.end(),
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth >= platform::json::kMaxDepth) tooDeep = true;
            // Nothing below the limit is kept, so a deep text never builds a deep value.
            return !tooDeep;
        },
        false);
    // Both tests are needed: nlohmann::json turns a root that the callback rejected into null,
    // which is not discarded, so only the flag tells that the text was too deep.
    return !tooDeep && !parsed.is_discarded();
}

}  // namespace Tolmo::RemoteConfig
