// Text helpers: the short money form of numbers, cutting and replacing parts of strings, kebab case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tolmo::Util {

enum class StringComparison { Ordinal, OrdinalIgnoreCase };

class StringUtils {
public:
    static constexpr double C_THOUSAND = 1000.0;
    static constexpr double C_MILLION = 1000000.0;

    // "2.50M", "1.00K" (two decimals with the current culture's decimal separator) or the plain number
    // below a thousand and for every negative value. A double loses its fraction first.
    static std::string ToFormatedValue(int value);
    static std::string ToFormatedValue(long value);
    static std::string ToFormatedValue(long long value);
    static std::string ToFormatedValue(double value);

    // Replaces the characters [startIndex, endIndex) with newString; a range outside the string is a
    // programming fault (std::out_of_range).
    static std::string ReplaceSubstr(std::string_view str, std::size_t startIndex, std::size_t endIndex,
                                     std::string_view newString);

    // The string without the suffix / prefix when it ends / starts with it, else unchanged. Ignoring case
    // folds ASCII letters only; other bytes must match exactly.
    static std::string RemoveSuffix(std::string_view str, std::string_view suffix, StringComparison comparison);
    static std::string RemovePrefix(std::string_view str, std::string_view prefix, StringComparison comparison);

    // "GameCoreModule" → "game-core-module", "HTTPServer" → "http-server": a hyphen goes before every
    // capital that starts a capitalised word or follows a small letter, except at the very start; then
    // surrounding white space is trimmed and letters are lowered. Letters are ASCII.
    static std::string PascalToKebabCase(std::string_view str);

private:
    static std::string FormatWhole(std::int64_t value);
};

}  // namespace Tolmo::Util
