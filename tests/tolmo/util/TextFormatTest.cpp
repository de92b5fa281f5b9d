// The number patterns panels write values with, in the invariant, the current and the "sv-SE" culture.
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "tolmo/util/TextFormat.h"

namespace {

using platform::engine::Application;
using Tolmo::Util::NumberCulture;
using Tolmo::Util::TextFormat;

class TextFormatTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;  // the culture is the world's
};

TEST_F(TextFormatTest, CustomPatternsRoundHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    // The double nearest to 1.005 lies slightly below it, so rounding the exact binary value would
    // give 1.00. Read to 15 digits it is 1.00500000000000, a true half, which goes up to 1.01.
    // Negative halves move away from zero as well: -2.5 gives -3.
    const Case cases[] = {
        {0, "0", "0"},           {2.5, "0", "3"},           {3.5, "0", "4"},
        {-2.5, "0", "-3"},       {-0.4, "0", "0"},           // no sign on a zero
        {4.0001, "0", "4"},      {1234567, "0", "1234567"},  // no group separators
        {1.125, "0.00", "1.13"},                             // printf's "%.2f" gives 1.12
        {1.005, "0.00", "1.01"},                             // on 15 significant digits, as the display reads it
        {0.999, "0.00", "1.00"}, {9.995, "0.00", "10.00"},  {0.04, "0.0", "0.0"},
        {7, "0.00", "7.00"},     {450, "x0", "x450"},  // text around the digits is kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::Number(c.value, c.pattern, TextFormat::Invariant()), c.expected)
            << c.value << " by " << c.pattern;
    }
}

TEST_F(TextFormatTest, CompositeFormatsFillEveryItem) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // A pattern may follow the colon, so 57.5 by {0:0} gives 58. Doubled braces come out as single
    // ones, and an item with no matching argument stays as written.
    const Case cases[] = {
        {"{0}", 3, "3"},
        {"{0}", 3.5, "3.5"},
        {"{0}", 0.1, "0.1"},
        {"Level {0}", 12, "Level 12"},
        {"x{0}", 3, "x3"},
        {"{0:0}%", 57.5, "58%"},
        {"{0:0.00} CpS", 2.345, "2.35 CpS"},
        {"{0}st! {0}", 1, "1st! 1"},
        {"{{0}} {0}", 2, "{0} 2"},
        {"{1} stays", 2, "{1} stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::Format(c.format, c.value, TextFormat::Invariant()), c.expected) << c.format;
    }
    // This overload takes text, which is put in as it is.
    EXPECT_EQ(TextFormat::Format("{0}nd", "2"), "2nd");
}

TEST_F(TextFormatTest, SwedishFormHasADecimalCommaAndTheMinusSign) {
    EXPECT_EQ(TextFormat::kSwedishMinusSign, "\xE2\x88\x92") << "U+2212 in UTF-8";
    const NumberCulture sv = TextFormat::SvSE();
    EXPECT_EQ(TextFormat::Number(1234567, "0", sv), "1234567");
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the digits of 150 would become part of \x92.
    EXPECT_EQ(TextFormat::Number(-150, "0", sv),
              "\xE2\x88\x92"
              "150");
    EXPECT_EQ(TextFormat::Number(2.5, "0.00", sv), "2,50");
    EXPECT_EQ(TextFormat::General(-0.5, sv),
              "\xE2\x88\x92"
              "0,5");
}

TEST_F(TextFormatTest, TheCurrentCultureGivesTheSeparator) {
    // With no culture passed, the current one is used; at the start it has a decimal point.
    EXPECT_EQ(TextFormat::Number(1.5, "0.00"), "1.50");
    Application::SetCurrentCulture({"de-DE", ",", "."});
    EXPECT_EQ(TextFormat::Number(1.5, "0.00"), "1,50");
    // 12.25 is a half at one decimal, so it goes up to 12.3 and is written with the comma.
    EXPECT_EQ(TextFormat::Format("{0:0.0}%", 12.25), "12,3%");
    EXPECT_EQ(TextFormat::Number(-1, "0"), "-1");
    // Both cultures write a decimal comma, yet -1 had a plain hyphen under de-DE and gets U+2212
    // here.
    Application::SetCurrentCulture({"sv-SE", ",", " "});
    EXPECT_EQ(TextFormat::Number(-1, "0"),
              "\xE2\x88\x92"
              "1");
}

}  // namespace
