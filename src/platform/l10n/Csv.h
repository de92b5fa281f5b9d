// RFC 4180 reader for UTF-8 text tables (the localisation sheets are edited in spreadsheets and saved as CSV).
//
// Fields are separated by ',' and rows by LF, CRLF or CR. A field that starts with '"' is quoted: it may
// hold commas, line breaks and doubled quotes ("" stands for "); a line break inside it reads as "\n".
// A quote inside an unquoted field is kept as it is, as spreadsheets write it. A UTF-8 byte-order mark
// at the start is skipped. Blank lines are kept as rows with one empty field; callers decide.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::l10n {

using CsvRow = std::vector<std::string>;

struct CsvTable {
    std::vector<CsvRow> rows;
    // 1-based line of the text on which each row starts, for messages about the content.
    std::vector<int> rowLines;
};

// Parses `text`; on malformed input (invalid UTF-8, an unterminated quoted field, text after a closing
// quote) returns nothing and, when `error` is given, says where.
std::optional<CsvTable> ParseCsv(std::string_view text, std::string* error = nullptr);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF);
// otherwise `badOffset` gets the byte offset of the first bad sequence.
bool IsValidUtf8(std::string_view text, size_t* badOffset = nullptr);

}  // namespace platform::l10n
