/*
 * Shortens an amount in three stages: find the power of 1000 from the logarithm, divide by it, and
 * let ShortText cut the digits and add the name. Whatever yields no power of at least 1, such as
 * zero, small or negative amounts, falls back to the caller's format. The double and int forms
 * share the last stage but differ in precision and rounding, so the same amount can come out
 * differently.
 */
#include "tolmo/rewards/GameStrings.h"

#include <cmath>
#include <limits>

#include "tolmo/util/TextFormat.h"

namespace Tolmo::Rewards {

using Util::TextFormat;

namespace {

// Steps 5 to 9 of both forms: q with two decimals, cut to four characters (three without a separator),
// separators trimmed from both ends, then the power's name.
std::string ShortText(double q, int n) {
    // Two decimals are more than needed for larger numbers: 1.23 stays, 12.34 is cut to "12.3",
    // and 123.45 is cut to "123.", whose trailing point the trimming below removes.
    std::string s = TextFormat::Number(q, "0.00");
    const bool hasSeparator = s.find_first_of(".,") != std::string::npos;
    if (s.size() > (hasSeparator ? 4u : 3u)) s.resize(hasSeparator ? 4 : 3);
    const size_t first = s.find_first_not_of(".,");
    const size_t last = s.find_last_not_of(".,");
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    // n counts from 1 and must not exceed the table's size; both callers make sure of it before
    // they come here.
    std::string_view name = GameStrings::NUMBERS_NAMES()[static_cast<size_t>(n - 1)];
    // "billion" becomes "bil", while "k" and "m" are short enough to stay whole.
    if (name.size() > 3) name = name.substr(0, 3);
    return s + " " + std::string(name);
}

// floor(log1000(value)) taken in single precision; a value without a logarithm counts as 0.
int PowerOf1000(float logarithm) {
    // Written as a negated comparison so that NaN, the logarithm of a negative amount, is caught
    // as well; converting it to int would be undefined.
    if (!(logarithm > 0)) return 0;
    return static_cast<int>(std::floor(logarithm));
}

}  // namespace

// The position in the table is the power, so inserting or moving an entry renames every amount in
// the range it shifts. An amount of 1.2 × 10^9 has n = 3 and reads entry 2, "billion". The table
// is static, so the returned reference stays valid.
const std::array<std::string_view, 101>& GameStrings::NUMBERS_NAMES() {
    static constexpr std::array<std::string_view, 101> names{
        "k",
        "m",
        "billion",
        "trillion",
        "quadrillion",
        "quintillion",
        "sextillion",
        "septillion",
        "octillion",
        "quintillion",
        "decillion",
        "undecillion",
        "dodecillion",
        "tredecillion",
        "Quattuordecillion",
        "quindecillion",
        "seksdetsillionion",
        "septemdecillion",
        "octodecillion",
        "new million",
        "vigintillion",
        "unvigintillion",
        "duovigintillion",
        "trevigintillion",
        "quattuorvigintillion",
        "quinvigintillion",
        "sexvigintillion",
        "septenvigintillion",
        "octovigintillion",
        "novemvigintillion",
        "trigintillion",
        "untrigintillion",
        "duotrigintillion",
        "trestrigintillion",
        "quattuortrigintillion",
        "quintrigintillion",
        "sextrigintillion",
        "septentrigintillion",
        "octotrigintillion",
        "novemtrigintillion",
        "quadragintillion",
        "unquadragintillion",
        "duoquadragintillion",
        "trequadragintillion",
        "quattuorquadragintillion",
        "quinquadragintillion",
        "sexquadragintillion",
        "septenquadragintillion",
        "octoquadragintillion",
        "novemquadragintillion",
        "quinquagintillion",
        "unquinquagintillion",
        "duoquinquagintillion",
        "trequinquagintillion",
        "quattuorquinquagintillion",
        "quinquinquagintillion",
        "sexquinquagintillion",
        "septenquinquagintillion",
        "octoquinquagintillion",
        "novemquinquagintillion",
        "sexagintillion",
        "unsexagintillion",
        "duosexagintillion",
        "tresexagintillion",
        "quattuorsexagintillion",
        "quinsexagintillion",
        "sexsexagintillion",
        "septensexagintillion",
        "octosexagintillion",
        "novemsexagintillion",
        "septuagintillion",
        "unseptuagintillion",
        "duoseptuagintillion",
        "treseptuagintillion",
        "quattuorseptuagintillion",
        "quinseptuagintillion",
        "sexseptuagintillion",
        "septenseptuagintillion",
        "octoseptuagintillion",
        "novemseptuagintillion",
        "octogintillion",
        "unoctogintillion",
        "duooctogintillion",
        "treoctogintillion",
        "quattuoroctogintillion",
        "quinoctogintillion",
        "sexoctogintillion",
        "septoctogintillion",
        "octooctogintillion",
        "novemoctogintillion",
        "nonagintillion",
        "unnonagintillion",
        "duononagintillion",
        "trenonagintillion",
        "quattuornonagintillion",
        "quinnonagintillion",
        "sexnonagintillion",
        "septennonagintillion",
        "octononagintillion",
        "novemnonagintillion",
        "centillion",
    };
    return names;
}

std::string GameStrings::GetMoneyShortVariant(double doubleValue, std::string_view defaultFormat) {
    // Catches zero before the logarithm, along with amounts too small for a float.
    if (std::fabs(doubleValue) < std::numeric_limits<float>::denorm_min()) {
        return TextFormat::Number(doubleValue, defaultFormat);
    }
    // The logarithm in double precision, floored in single: 10^9 − 1 gives 2.99999999985, which is 3.
    const int n = PowerOf1000(static_cast<float>(std::log(doubleValue) / std::log(1000.0)));
    if (n <= 0) return TextFormat::Number(doubleValue, defaultFormat);
    // Past the names the amount is written in full rather than read beyond the table.
    if (n > static_cast<int>(NUMBERS_NAMES().size())) return TextFormat::Number(doubleValue, defaultFormat);
    // Because the power may be rounded up, q can be just below 1: 999 999 999 has n = 3 and q =
    // 0.999999999, and comes out as "0.99 bil".
    double q = doubleValue / std::pow(1000.0, n);
    // Cuts to two decimals before formatting, so the text does not round the amount up: 1 999
    // gives 1.999, then 1.99 and "1.99 k".
    q = std::trunc(q * 100) * 0.01;
    return ShortText(q, n);
}

std::string GameStrings::GetMoneyShortVariant(int i, std::string_view defaultFormat) {
    if (i == 0) return TextFormat::Number(i, defaultFormat);
    const float value = static_cast<float>(i);
    // No check against the table's size is needed: the largest 32-bit int is about 2.1 × 10^9, so
    // n is at most 3.
    const int n = PowerOf1000(std::log(value) / std::log(1000.0f));
    if (n <= 0) return TextFormat::Number(i, defaultFormat);
    const float q = value / std::pow(1000.0f, static_cast<float>(n));
    // q goes on uncut and the "0.00" format does the rounding: 2 147 483 647 gives about 2.147 and
    // is shown as "2.15 bil".
    return ShortText(q, n);
}

}  // namespace Tolmo::Rewards
