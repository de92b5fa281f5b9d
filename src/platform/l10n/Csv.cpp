/*
 * Checks that text is valid UTF-8 and splits CSV text into rows of fields. ParseCsv makes a single
 * pass with one index: characters gather in a field, fields in a row, and finished rows go into
 * the table along with the line each began on. Quoted fields may hold commas, doubled quotes and
 * line breaks. On bad input it returns nullopt and, if the caller gave a string, a message.
 */
#include "platform/l10n/Csv.h"

#include <cstdint>
#include <utility>

namespace platform::l10n {

bool IsValidUtf8(std::string_view text, size_t* badOffset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        size_t length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            if (badOffset) *badOffset = i;
            return false;
        }
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = i + length <= size;
        for (size_t k = 1; ok && k < length; ++k) {
            const unsigned char next = bytes[i + k];
            ok = (next & 0xC0) == 0x80;
            // Each following byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. It refuses overlong forms
        // such as C0 80, which would spell 0 in two bytes; surrogates are refused too.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
             !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (!ok) {
            if (badOffset) *badOffset = i;
            return false;
        }
        i += length;
    }
    return true;
}

std::optional<CsvTable> ParseCsv(std::string_view text, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<CsvTable> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };

    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (size_t bad = 0; !IsValidUtf8(text, &bad)) {
        return fail("the text is not valid UTF-8 (byte " + std::to_string(bad) + ")");
    }

    CsvTable table;
    CsvRow row;
    std::string field;
    int line = 1;
    int rowLine = 1;
    size_t i = 0;
    const size_t size = text.size();

    // exchange leaves the field empty for the next one.
    auto endField = [&] { row.push_back(std::exchange(field, {})); };
    auto endRow = [&] {
        endField();
        table.rows.push_back(std::exchange(row, {}));
        table.rowLines.push_back(rowLine);
    };
    // Consumes one line break (LF, CRLF or CR) at i if there is one.
    auto takeLineBreak = [&]() -> bool {
        if (text[i] == '\n') {
            ++i;
        } else if (text[i] == '\r') {
            ++i;
            if (i < size && text[i] == '\n') ++i;
        } else {
            return false;
        }
        ++line;
        return true;
    };

    if (size == 0) return table;
    while (i < size) {
        // A quote has this meaning only at the start of a field; later in an unquoted field it is
        // plain text.
        if (text[i] == '"') {
            const int openLine = line;
            ++i;
            for (;;) {
                if (i >= size) {
                    return fail("a quoted field opened on line " + std::to_string(openLine) + " is never closed");
                }
                if (text[i] == '"') {
                    // A doubled quote stands for one quote, so "a""b" in quotes reads as a"b; a
                    // single one closes the field.
                    if (i + 1 < size && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Breaks inside quotes are stored as '\n' whatever their form, and still advance
                // the line count used in messages and rowLines.
                if (takeLineBreak()) {
                    field += '\n';
                    continue;
                }
                field += text[i++];
            }
            if (i < size && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                return fail("unexpected text after a closing quote on line " + std::to_string(line));
            }
        } else {
            while (i < size && text[i] != ',' && text[i] != '\n' && text[i] != '\r') field += text[i++];
        }
        if (i >= size) break;
        if (text[i] == ',') {
            ++i;
            // After "a," at the end of the text the row holds one field, and the closing step
            // below adds the empty second one.
            endField();
            // A trailing comma at the very end still ends an (empty) field.
            if (i >= size) break;
            continue;
        }
        takeLineBreak();
        // A blank line also ends a row, which then has one empty field.
        endRow();
        // Set after the break is taken, so a row with breaks inside quotes keeps the line it
        // started on.
        rowLine = line;
    }
    // Text not ending in a line break still closes its last row; a final line break adds no empty row.
    if (!row.empty() || !field.empty() || (size > 0 && text[size - 1] != '\n' && text[size - 1] != '\r')) {
        endRow();
    }
    return table;
}

}  // namespace platform::l10n
