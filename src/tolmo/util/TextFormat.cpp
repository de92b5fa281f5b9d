/*
 * Writes numbers and texts into the interface's patterns without using the C++ locale for the
 * result: separators and signs come from a NumberCulture. The numeric Format finds the items and
 * hands each to General or Number, and Number leaves the digits to Fixed and adds the sign,
 * separator and surrounding text itself. The text overload of Format stands apart and knows only
 * "{0}".
 */
#include "tolmo/util/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Application.h"

namespace Tolmo::Util {

namespace {

bool IsPatternChar(char c) {
    return c == '0' || c == '#' || c == '.' || c == ',';
}

// |value| with `decimals` decimals: its first 15 significant digits, rounded half away from zero.
void Fixed(double absValue, int decimals, std::string& whole, std::string& fraction) {
    std::string digits;
    // The number of digits that stand before the decimal point; zero or less for values below 0.1
    // until the padding below.
    int point = 1;
    if (absValue != 0) {
        char buffer[40];
        // Rounding to 15 digits first hides binary noise: 2.675, stored slightly below that, gives
        // 267500000000000 and so 2.68 with two decimals.
        std::snprintf(buffer, sizeof buffer, "%.14e", absValue);
        digits.push_back(buffer[0]);
        digits.append(buffer + 2, 14);
        // The exponent counts from the first digit, hence the added one: 1234.5 prints as
        // 1.2345…e+03 and has point 4.
        point = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    } else {
        digits = "0";
    }
    // Writes out the zeros that follow the decimal point: 0.05 has point -1, so its digits become
    // "05…" with point 0.
    if (point <= 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    const size_t keep = static_cast<size_t>(point + decimals);
    const bool roundUp = keep < digits.size() && digits[keep] >= '5';
    digits.resize(keep, '0');
    if (roundUp) {
        size_t i = digits.size();
        bool carry = true;
        // Carries leftwards through nines: 9.99 with one decimal keeps "99", which turns to "00"
        // with the carry left over, then "100" with point 2, giving 10.0. With no digits kept, as
        // for 0.5 without decimals, the loop is skipped and the inserted "1" is the whole result.
        while (carry && i > 0) {
            --i;
            carry = digits[i] == '9';
            digits[i] = carry ? '0' : static_cast<char>(digits[i] + 1);
        }
        if (carry) {
            digits.insert(0, "1");
            ++point;
        }
    }
    whole = digits.substr(0, static_cast<size_t>(point));
    fraction = digits.substr(static_cast<size_t>(point));
    // Drops leading zeros; an empty or all-zero whole part becomes a single "0".
    const size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
}

std::string NonFinite(double value, const NumberCulture& culture) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? culture.negativeSign + "Infinity" : "Infinity";
}

}  // namespace

NumberCulture TextFormat::From(const platform::engine::NumberFormat& format) {
    NumberCulture culture;
    culture.decimalSeparator = format.decimalSeparator;
    // Other cultures keep the default hyphen; only the decimal separator is taken from the format.
    if (format.cultureName == "sv-SE") culture.negativeSign = std::string(kSwedishMinusSign);
    return culture;
}

NumberCulture TextFormat::Current() {
    return From(platform::engine::Application::CurrentCulture());
}

std::string TextFormat::General(double value, const NumberCulture& culture) {
    if (!std::isfinite(value)) return NonFinite(value, culture);
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text;
    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.') {
            text += culture.decimalSeparator;
        } else if (*c == '-') {
            // Reached for a negative exponent as well as for the value's own sign.
            text += culture.negativeSign;
        } else if (*c == 'e') {
            text += 'E';
        } else {
            text += *c;
        }
    }
    return text;
}

std::string TextFormat::Number(double value, std::string_view pattern, const NumberCulture& culture) {
    if (pattern.empty()) return General(value, culture);
    const size_t begin = pattern.find_first_of("0#");
    // Without a digit placeholder the pattern is plain text and the value is not written.
    if (begin == std::string_view::npos) return std::string(pattern);
    size_t end = begin;
    while (end < pattern.size() && IsPatternChar(pattern[end])) ++end;
    // For "0.00 CpS" this is "0.00"; the text before and after it is put back unchanged at the
    // end.
    const std::string_view numeric = pattern.substr(begin, end - begin);
    int decimals = 0;
    if (const size_t point = numeric.find('.'); point != std::string_view::npos) {
        // '0' and '#' count alike; a comma adds no decimal.
        for (char c : numeric.substr(point + 1)) decimals += c == '0' || c == '#';
    }
    std::string number;
    if (!std::isfinite(value)) {
        number = NonFinite(value, culture);
    } else {
        std::string whole, fraction;
        Fixed(std::fabs(value), decimals, whole, fraction);
        // A value that rounds to zero is written without a sign.
        const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
        if (value < 0 && !zero) number = culture.negativeSign;
        number += whole;
        if (decimals > 0) number += culture.decimalSeparator + fraction;
    }
    return std::string(pattern.substr(0, begin)) + number + std::string(pattern.substr(end));
}

std::string TextFormat::Format(std::string_view format, double value, const NumberCulture& culture) {
    std::string text;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are taken before items, so "{{0}}" comes out as the text "{0}".
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            text += c;
            ++i;
            continue;
        }
        if (c == '{' && format.substr(i).starts_with("{0")) {
            const size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                // What stands between "{0" and the first closing brace: empty for "{0}", ":0.00"
                // for "{0:0.00}". Anything else, such as "{0,5}", is copied as it stands.
                const std::string_view item = format.substr(i + 2, close - i - 2);
                if (item.empty()) {
                    text += General(value, culture);
                    i = close;
                    continue;
                }
                if (item.front() == ':') {
                    text += Number(value, item.substr(1), culture);
                    i = close;
                    continue;
                }
            }
        }
        text += c;
    }
    return text;
}

std::string TextFormat::Format(std::string_view format, std::string_view value) {
    std::string text;
    for (size_t i = 0; i < format.size(); ++i) {
        // The inserted text is not scanned again, so a "{0}" inside the value stays; doubled
        // braces are not reduced here.
        if (format.substr(i).starts_with("{0}")) {
            text += value;
            i += 2;
        } else {
            text += format[i];
        }
    }
    return text;
}

}  // namespace Tolmo::Util
