// The short form of money amounts: the number over the largest power of 1000 that fits, cut to four
// characters, a blank and the power's short name (1 234 → "1.23 k", 1 500 000 → "1.50 m").
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Tolmo::Rewards {

class GameStrings {
public:
    // Entry n − 1 names 1000 to the power n; only its first three characters are shown.
    static const std::array<std::string_view, 101>& NUMBERS_NAMES();

    // Amounts below 1000 (and 0) are written with `defaultFormat` ("0" everywhere in the game). Values
    // of 1000^102 and more have no name and must not be passed.
    static std::string GetMoneyShortVariant(double doubleValue, std::string_view defaultFormat);
    // The same for whole numbers, in single precision and rounded, not cut: 1 999 gives "2.00 k".
    static std::string GetMoneyShortVariant(int i, std::string_view defaultFormat);
};

}  // namespace Tolmo::Rewards
