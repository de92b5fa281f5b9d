/*
 * Pins down the exact text StringUtils returns for short money amounts, kebab-case names, range
 * replacement and prefix or suffix removal. Most cases sit on a boundary, such as a rounding half,
 * a unit threshold or an empty range, where a small change in the implementation would alter the
 * result. Number formatting also depends on the application's current culture, which is shared
 * state, while the other helpers depend on their arguments alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TestWorld.h"
#include "tolmo/util/StringUtils.h"

using platform::engine::Application;
using platform::engine::NumberFormat;
using Tolmo::Util::StringComparison;
using Tolmo::Util::StringUtils;

namespace {

// The world resets the culture between tests.
class UtilStringUtilsTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

TEST_F(UtilStringUtilsTest, ShortMoneyFormOfWholeNumbers) {
    struct Case {
        long long value;
        const char* expected;
    };
    // Values from 1000 are divided by 1000 and shown with two decimals, and from a million they
    // are divided by 1000000. M is the largest unit, so a billion reads 1000.00M. The unit is
    // picked before rounding, which is why 1999 becomes 2.00K.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.00K"},
        {1234, "1.23K"},
        {1125, "1.13K"},  // half away from zero, where printf's "%.2f" would give 1.12
        {1999, "2.00K"},
        {999999, "1000.00K"},  // the K test sees 999.999, not a million
        {1000000, "1.00M"},
        {2500000, "2.50M"},
        {1000000000, "1000.00M"},
        {5000000000LL, "5000.00M"},
        {-5, "-5"},
        {-5000, "-5000"},  // negatives always stay plain
        {-2500000, "-2500000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::ToFormatedValue(c.value), c.expected) << c.value;
        // The int overload is tried only where the value fits, as the cast would otherwise change
        // it: 5000000000 is skipped here.
        if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
            EXPECT_EQ(StringUtils::ToFormatedValue(static_cast<int>(c.value)), c.expected) << "int " << c.value;
        }
        EXPECT_EQ(StringUtils::ToFormatedValue(static_cast<long>(c.value)), c.expected) << "long " << c.value;
    }
}

// Cutting the fraction toward zero comes before the unit is chosen. So 999.99 is 999 and stays
// plain instead of rounding up to 1.00K, -1500.5 gives -1500 rather than -1501, and -0.5 becomes 0
// without a minus sign.
TEST_F(UtilStringUtilsTest, DoublesLoseTheirFractionFirst) {
    EXPECT_EQ(StringUtils::ToFormatedValue(999.99), "999");
    EXPECT_EQ(StringUtils::ToFormatedValue(1000.9), "1.00K");
    EXPECT_EQ(StringUtils::ToFormatedValue(2500000.7), "2.50M");
    EXPECT_EQ(StringUtils::ToFormatedValue(-0.5), "0");
    EXPECT_EQ(StringUtils::ToFormatedValue(-1500.5), "-1500");
}

TEST_F(UtilStringUtilsTest, TwoDecimalFormUsesTheCulturesSeparator) {
    NumberFormat german;
    german.cultureName = "de-DE";
    german.decimalSeparator = ",";
    german.groupSeparator = ".";
    // Must be set before the calls below, since the separator is taken from the current culture
    // and not passed in.
    Application::SetCurrentCulture(german);
    EXPECT_EQ(StringUtils::ToFormatedValue(2500000), "2,50M");
    EXPECT_EQ(StringUtils::ToFormatedValue(1234), "1,23K");
    EXPECT_EQ(StringUtils::ToFormatedValue(1000000000), "1000,00M");  // never grouped
    EXPECT_EQ(StringUtils::ToFormatedValue(999), "999");
}

TEST_F(UtilStringUtilsTest, PascalToKebabCase) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A dash goes before a capital that follows a lowercase letter or digit, or that ends a run of
    // capitals and starts a word: in HTTPServer the S is followed by e, giving http-server, while
    // ABC has no such break. Outer blanks are dropped but inner ones stay, so the W in Two Words
    // gets its dash after the blank.
    const Case cases[] = {
        {"", ""},
        {"GameCoreModule", "game-core-module"},
        {"HTTPServer", "http-server"},
        {"getHTTPResponse", "get-http-response"},
        {"already-kebab", "already-kebab"},
        {"ABC", "abc"},
        {"A", "a"},
        {"aB", "a-b"},
        {"Shop2Module", "shop2-module"},
        {"  PaddedName  ", "-padded-name"},  // the start is position 0, before the blanks
        {"Two Words", "two -words"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtils::PascalToKebabCase(c.input), c.expected) << c.input;
}

TEST_F(UtilStringUtilsTest, ReplaceSubstrReplacesTheHalfOpenRange) {
    // The end index is exclusive: 6 to 11 covers World. Equal indexes select nothing, so the new
    // text is inserted there.
    EXPECT_EQ(StringUtils::ReplaceSubstr("Hello World", 6, 11, "There"), "Hello There");
    EXPECT_EQ(StringUtils::ReplaceSubstr("abc", 1, 1, "XY"), "aXYbc");
    EXPECT_EQ(StringUtils::ReplaceSubstr("abc", 0, 3, ""), "");
    // An end beyond the length of 3 and a start after the end both throw rather than being
    // clamped.
    EXPECT_THROW(StringUtils::ReplaceSubstr("abc", 2, 4, "x"), std::out_of_range);
    EXPECT_THROW(StringUtils::ReplaceSubstr("abc", 2, 1, "x"), std::out_of_range);
}

TEST_F(UtilStringUtilsTest, RemoveSuffixAndPrefixUnderEachComparison) {
    constexpr auto kOrdinal = StringComparison::Ordinal;
    constexpr auto kIgnoreCase = StringComparison::OrdinalIgnoreCase;
    EXPECT_EQ(StringUtils::RemoveSuffix("ShopPanel", "Panel", kOrdinal), "Shop");
    EXPECT_EQ(StringUtils::RemoveSuffix("ShopPanel", "panel", kOrdinal), "ShopPanel");
    EXPECT_EQ(StringUtils::RemoveSuffix("ShopPanel", "PANEL", kIgnoreCase), "Shop");
    // A suffix longer than the text cannot match, so the text comes back unchanged; an empty
    // suffix likewise removes nothing.
    EXPECT_EQ(StringUtils::RemoveSuffix("Panel", "ShopPanel", kIgnoreCase), "Panel");
    EXPECT_EQ(StringUtils::RemoveSuffix("Shop", "", kOrdinal), "Shop");
    EXPECT_EQ(StringUtils::RemovePrefix("ShopPanel", "Shop", kOrdinal), "Panel");
    EXPECT_EQ(StringUtils::RemovePrefix("ShopPanel", "shop", kOrdinal), "ShopPanel");
    EXPECT_EQ(StringUtils::RemovePrefix("ShopPanel", "sHOP", kIgnoreCase), "Panel");
    EXPECT_EQ(StringUtils::RemovePrefix("Sh", "Shop", kIgnoreCase), "Sh");
    EXPECT_EQ(StringUtils::RemovePrefix("ShopShop", "Shop", kOrdinal), "Shop");  // once
}

}  // namespace
