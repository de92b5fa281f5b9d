// The short money form of amounts, both overloads, with either decimal separator.
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "tolmo/rewards/GameStrings.h"

namespace {

using platform::engine::Application;
using Tolmo::Rewards::GameStrings;

class GameStringsTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;  // the culture is the world's
};

TEST_F(GameStringsTest, ShortFormOfDoubles) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {999.5, "1000"},  // below a thousand the default format rounds
        {1000, "1.00 k"},
        {1234, "1.23 k"},
        {1999, "1.99 k"},  // cut, not rounded
        {12345, "12.3 k"},
        {123456, "123 k"},  // "123." loses its point
        {999999, "999 k"},
        {1000000, "1.00 m"},
        {1500000, "1.50 m"},
        {1e9, "1.00 bil"},
        {1e9 - 1, "0.99 bil"},  // the logarithm 2.99999999985 is 3 in single precision
        {2.5e13, "25.0 tri"},
        {7.77e16, "77.7 qua"},
        {1e45, "1.00 Qua"},  // the fifteenth name has a capital
        {-5, "-5"},          // no logarithm: written in full
        {-5000, "-5000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameStrings::GetMoneyShortVariant(c.value, "0"), c.expected) << c.value;
    }
}

TEST_F(GameStringsTest, ShortFormOfIntegersIsRoundedInSinglePrecision) {
    struct Case {
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},          {999, "999"},
        {1000, "1.00 k"},  {1234, "1.23 k"},
        {1999, "2.00 k"},  {12345, "12.3 k"},
        {123456, "123 k"}, {1500000, "1.50 m"},
        {-7, "-7"},        {999999999, "1.00 bil"},  // the float of 10^9 − 1 is 10^9
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameStrings::GetMoneyShortVariant(c.value, "0"), c.expected) << c.value;
    }
}

TEST_F(GameStringsTest, TheDecimalCommaIsCutAndTrimmedLikeThePoint) {
    Application::SetCurrentCulture({"de-DE", ",", "."});
    EXPECT_EQ(GameStrings::GetMoneyShortVariant(1234.0, "0"), "1,23 k");
    EXPECT_EQ(GameStrings::GetMoneyShortVariant(12345.0, "0"), "12,3 k");
    EXPECT_EQ(GameStrings::GetMoneyShortVariant(123456.0, "0"), "123 k");
    EXPECT_EQ(GameStrings::GetMoneyShortVariant(1999, "0"), "2,00 k");
    EXPECT_EQ(GameStrings::GetMoneyShortVariant(0.0, "0.00"), "0,00");
}

TEST_F(GameStringsTest, TheNameTable) {
    const auto& names = GameStrings::NUMBERS_NAMES();
    EXPECT_EQ(names.front(), "k");
    EXPECT_EQ(names[14], "Quattuordecillion");
    EXPECT_EQ(names[19], "new million");
    EXPECT_EQ(names.back(), "centillion");
    // Past the last name the amount is written in full, not read beyond the table.
    EXPECT_EQ(GameStrings::GetMoneyShortVariant(1e306, "0").find(' '), std::string::npos);
}

}  // namespace
