/*
 * Turns numbers into short money text and cuts, replaces or re-cases parts of strings, returning a
 * new string from each public call. The numeric overloads reduce their argument to a 64-bit
 * integer, FormatWhole adds its plain digits, and ShortForm either returns those digits or scales
 * the value and has FormatTwoDecimals write it. Nothing is kept between calls, but the decimal
 * separator comes from the culture current at that moment.
 */
#include "tolmo/util/StringUtils.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/engine/Application.h"

namespace Tolmo::Util {

namespace {

// Plain range tests, unlike std::isupper, do not depend on the C locale and accept a negative
// char; a byte outside ASCII is simply no letter.
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool Equal(std::string_view a, std::string_view b, StringComparison comparison) {
    if (a.size() != b.size()) return false;
    if (comparison == StringComparison::Ordinal) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLower(a[i]) != ToLower(b[i])) return false;
    }
    return true;
}

// "0.00" as the money form needs it: the value is first taken to 15 significant digits, then rounded
// half away from zero on those decimal digits (1.125 gives 1.13, where printf would give 1.12).
// `value` is at least 1 here.
std::string FormatTwoDecimals(double value, const std::string& decimalSeparator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    std::string whole = text;
    std::string fraction;
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        whole = text.substr(0, dot);
        fraction = text.substr(dot + 1);
    }
    // Must be read before the resize cuts the third decimal off. That digit alone decides, as
    // later ones cannot turn a 4 into a half.
    const bool roundUp = fraction.size() > 2 && fraction[2] >= '5';
    fraction.resize(2, '0');
    std::string digits = whole + fraction;
    if (roundUp) {
        // Adds one to the digits as text, from the right. 999995 arrives as 999.995: "99999"
        // becomes "00000" with a carry left over, the leading 1 makes "100000", and the result is
        // "1000.00" with the K chosen beforehand.
        std::size_t i = digits.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            carry = digits[i] == '9';
            digits[i] = carry ? '0' : static_cast<char>(digits[i] + 1);
        }
        if (carry) digits.insert(0, "1");
    }
    return digits.substr(0, digits.size() - 2) + decimalSeparator + digits.substr(digits.size() - 2);
}

std::string ShortForm(std::int64_t value, const std::string& whole) {
    // A float holds every integer exactly up to 2^24; beyond that the nearest one it has is used,
    // so 20004999 becomes 20005000 and reads 20.01M. The division is done in double, as the
    // constants are doubles.
    const float x = static_cast<float>(value);
    const std::string& separator = platform::engine::Application::CurrentCulture().decimalSeparator;
    if (x / StringUtils::C_MILLION >= 1) return FormatTwoDecimals(x / StringUtils::C_MILLION, separator) + "M";
    if (x / StringUtils::C_THOUSAND >= 1) return FormatTwoDecimals(x / StringUtils::C_THOUSAND, separator) + "K";
    return whole;
}

}  // namespace

std::string StringUtils::FormatWhole(std::int64_t value) {
    return ShortForm(value, std::to_string(value));
}

std::string StringUtils::ToFormatedValue(int value) {
    return FormatWhole(value);
}

std::string StringUtils::ToFormatedValue(long value) {
    return FormatWhole(static_cast<std::int64_t>(value));
}

std::string StringUtils::ToFormatedValue(long long value) {
    return FormatWhole(static_cast<std::int64_t>(value));
}

std::string StringUtils::ToFormatedValue(double value) {
    // Dropping the fraction of a value no 64-bit integer holds saturates; NaN counts as zero.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    std::int64_t whole = 0;
    if (std::isnan(value)) {
        whole = 0;
    } else if (value >= kLimit) {
        whole = std::numeric_limits<std::int64_t>::max();
    } else if (value < -kLimit) {
        // -2^63 itself fits, so this bound is strict where the upper one is not. Both keep the
        // cast below in range, since casting a double that does not fit is undefined.
        whole = std::numeric_limits<std::int64_t>::min();
    } else {
        whole = static_cast<std::int64_t>(value);
    }
    return FormatWhole(whole);
}

std::string StringUtils::ReplaceSubstr(std::string_view str, std::size_t startIndex, std::size_t endIndex,
                                       std::string_view newString) {
    if (startIndex > endIndex || endIndex > str.size()) {
        throw std::out_of_range("ReplaceSubstr: range outside the string");
    }
    std::string result;
    result.reserve(str.size() - (endIndex - startIndex) + newString.size());
    result.append(str.substr(0, startIndex));
    result.append(newString);
    result.append(str.substr(endIndex));
    return result;
}

std::string StringUtils::RemoveSuffix(std::string_view str, std::string_view suffix, StringComparison comparison) {
    // The length test comes first, as the subtraction would wrap for a suffix longer than the
    // string. One occurrence is removed: "abab" without "ab" is "ab".
    if (suffix.size() <= str.size() && Equal(str.substr(str.size() - suffix.size()), suffix, comparison)) {
        return std::string(str.substr(0, str.size() - suffix.size()));
    }
    return std::string(str);
}

std::string StringUtils::RemovePrefix(std::string_view str, std::string_view prefix, StringComparison comparison) {
    if (prefix.size() <= str.size() && Equal(str.substr(0, prefix.size()), prefix, comparison)) {
        return std::string(str.substr(prefix.size()));
    }
    return std::string(str);
}

std::string StringUtils::PascalToKebabCase(std::string_view str) {
    if (str.empty()) return {};
    // By hand, as the pattern (?<!^)([A-Z][a-z]|(?<=[a-z])[A-Z]) → "-$1" would do: both look-arounds read
    // the original text, and a match never starts at position 0. What a match consumes cannot start
    // another one (its second character is lower case), so testing every position is the same scan.
    std::string hyphenated;
    hyphenated.reserve(str.size() + str.size() / 2);
    for (std::size_t i = 0; i < str.size(); ++i) {
        const char c = str[i];
        if (i > 0 && IsUpper(c)) {
            // In "HTTPServer" the S has a small letter after it and gets a hyphen, while the P has
            // capitals on both sides and gets none.
            const bool startsWord = i + 1 < str.size() && IsLower(str[i + 1]);
            const bool followsLower = IsLower(str[i - 1]);
            if (startsWord || followsLower) hyphenated.push_back('-');
        }
        hyphenated.push_back(c);
    }
    // Trimming follows the hyphens, so a leading blank has already counted as position 0: " Game"
    // gives "-game".
    std::size_t first = 0;
    std::size_t last = hyphenated.size();
    while (first < last && IsSpace(hyphenated[first])) ++first;
    while (last > first && IsSpace(hyphenated[last - 1])) --last;
    std::string result = hyphenated.substr(first, last - first);
    for (char& c : result) c = ToLower(c);
    return result;
}

}  // namespace Tolmo::Util
