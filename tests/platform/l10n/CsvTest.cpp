// The sheet reader: RFC 4180 quoting, line endings, UTF-8 checks and where errors are reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/l10n/Csv.h"

namespace platform::l10n {
namespace {

// The label is there for test output, while text and rows are the input and the cells expected
// from it.
struct ParseCase {
    const char* label;
    std::string text;
    std::vector<CsvRow> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase; without it a failure would show the object's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.label;
}

class CsvParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParse, ReadsRows) {
    std::string error;
    const auto table = ParseCsv(GetParam().text, &error);
    // Stops here on a failed parse, since the next line dereferences the table, and shows the
    // parser's own message.
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->rows, GetParam().rows);
}

// A line break ends a row instead of starting another, so a final one adds nothing, while a blank
// line in between does give a row. A comma always promises a further cell: "a," has two. A lone CR
// ends a row like LF or CRLF.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvParse,
    ::testing::Values(ParseCase{"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
                      ParseCase{"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
                      ParseCase{"CRLF and lone CR", "a,b\r\nc\rd\r\n", {{"a", "b"}, {"c"}, {"d"}}},
                      ParseCase{"empty cells and trailing comma", ",x,,\n", {{"", "x", "", ""}}},
                      ParseCase{"trailing comma at end of text", "a,", {{"a", ""}}},
                      ParseCase{"comma inside quotes", "\"Error, try again\",b\n", {{"Error, try again", "b"}}},
                      ParseCase{"doubled quotes", "\"Say \"\"hi\"\"\",\"\"\"\"\n", {{"Say \"hi\"", "\""}}},
                      ParseCase{"line breaks inside quotes read as LF",
                                "\"one\r\ntwo\nthree\rfour\",x\n",
                                {{"one\ntwo\nthree\nfour", "x"}}},
                      ParseCase{"empty quoted field", "\"\",\"\"", {{"", ""}}},
                      ParseCase{"quote inside an unquoted field is literal", "5\" screen,b\n", {{"5\" screen", "b"}}},
                      ParseCase{"blank line is a row with one empty cell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
                      ParseCase{"byte-order mark skipped", "\xEF\xBB\xBFKey,English\n", {{"Key", "English"}}},
                      ParseCase{"UTF-8 passes through", "ключ,Уровень 🎉\n", {{"ключ", "Уровень 🎉"}}},
                      ParseCase{"empty text", "", {}}));

// Only a part of the message is compared, leaving the wording around it free to change.
struct ErrorCase {
    const char* label;
    std::string text;
    std::string messagePart;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.label;
}

class CsvErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CsvErrors, RefusesAndSaysWhere) {
    std::string error;
    EXPECT_FALSE(ParseCsv(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().messagePart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvErrors,
    ::testing::Values(ErrorCase{"unterminated quote", "a,b\nc,\"never\nclosed\n", "opened on line 2"},
                      ErrorCase{"text after closing quote", "a\n\"b\"x,c\n", "closing quote on line 2"},
                      ErrorCase{"stray continuation byte", "a,\x80\n", "not valid UTF-8 (byte 2)"},
                      ErrorCase{"overlong encoding", "\xC0\xAF", "not valid UTF-8"},
                      ErrorCase{"surrogate code point", "\xED\xA0\x80", "not valid UTF-8"},
                      ErrorCase{"truncated sequence", "ok\xE2\x82", "not valid UTF-8 (byte 2)"}));

TEST(CsvTest, RowLinesCountLineBreaksInsideQuotedFields) {
    const auto table = ParseCsv("h\n\"a\nb\nc\",x\nnext\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowLines, (std::vector<int>{1, 2, 5}));
}

}  // namespace
}  // namespace platform::l10n
