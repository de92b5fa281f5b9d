// The few number patterns the interface writes values with: a custom pattern ("0" whole numbers, "0.00"
// two decimals), and a composite format whose "{0}" or "{0:pattern}" items the value fills ("Level {0}",
// "{0:0}%", "{0:0.00} CpS"). Rounding is half away from zero on the value's first 15 significant digits.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/EngineFwd.h"

namespace Tolmo::Util {

// What a culture changes in these patterns.
struct NumberCulture {
    std::string decimalSeparator = ".";
    std::string negativeSign = "-";
};

class TextFormat {
public:
    // The minus sign of the "sv-SE" culture (U+2212 MINUS SIGN), not the hyphen.
    static constexpr std::string_view kSwedishMinusSign = "\u2212";

    static NumberCulture Invariant() { return {}; }
    // "sv-SE": decimal comma, the minus sign above; the patterns here write no group separators.
    static NumberCulture SvSE() { return {",", std::string(kSwedishMinusSign)}; }
    // The decimal separator of the running application's culture.
    static NumberCulture Current();
    static NumberCulture From(const platform::engine::NumberFormat& format);

    // A custom numeric pattern: digits before an optional point, then as many decimals as zeros after it
    // ("0", "0.00", "0.0"); text around it is kept. An empty pattern writes the general form ("{0}").
    static std::string Number(double value, std::string_view pattern, const NumberCulture& culture = Current());
    // Every "{0}" (general form) and "{0:pattern}" (custom pattern) of `format` replaced by the value;
    // "{{" and "}}" stand for braces.
    static std::string Format(std::string_view format, double value, const NumberCulture& culture = Current());
    // "{0}" replaced by a text.
    static std::string Format(std::string_view format, std::string_view text);

    // The general form: the shortest digits that read back as the value ("3.5", "450", "0.1").
    static std::string General(double value, const NumberCulture& culture = Current());
};

}  // namespace Tolmo::Util
