// A table of terms and their translations, one column per language, usually read from a CSV sheet.
//
// Sheet format (UTF-8, RFC 4180 quoting, see Csv.h):
//   Key,Type,Desc,English [en],Russian [ru]
//   not_enough_money,Text,Shown in the shop,Not enough coins,Недостаточно монет
// - The first column of the header names the term column (any text, usually "Key"); each data row's
//   first cell is the term. Rows with an empty term are skipped (a warning unless the row is blank).
// - Header columns named "Type", "Desc" or "Description" (any case) are notes for translators and
//   are not read. Every other column is a language: its name, optionally followed by its code in
//   brackets ("English [en]"). Columns with an empty header are ignored.
// - A missing cell (a row shorter than the header) is an empty translation, which lookups treat as
//   "no translation". Cells past the header are ignored with a warning.
// - A term listed twice keeps its last row (with a warning).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::l10n {

struct LanguageData {
    std::string name;  // "English"
    std::string code;  // "en", may be empty
};

class LanguageSource {
public:
    explicit LanguageSource(std::string name = {}) : m_name(std::move(name)) {}

    // A source filled from sheet text; null (and an error line) when the text is malformed.
    static std::shared_ptr<LanguageSource> FromCsv(std::string_view csv, std::string name);
    // Reads a sheet file; the source is named after the file's stem unless `name` is given.
    static std::shared_ptr<LanguageSource> FromCsvFile(const std::filesystem::path& path, std::string name = {});

    const std::string& Name() const { return m_name; }

    // Replaces the whole content with the sheet's; on malformed text logs an error and keeps the old one.
    bool ImportCsv(std::string_view csv);

    const std::vector<LanguageData>& Languages() const { return m_languages; }
    // Index of the language by name, -1 when absent.
    int GetLanguageIndex(std::string_view language) const;
    // Adds the language if missing (with an empty translation for every term); returns its index.
    int AddLanguage(std::string name, std::string code = {});

    bool ContainsTerm(std::string_view term) const { return m_index.contains(term); }
    size_t TermCount() const { return m_terms.size(); }
    // The terms in sheet order.
    std::vector<std::string> GetTermsList() const;

    // Adds the term and the language when missing.
    void SetTranslation(const std::string& term, const std::string& language, std::string text);
    // The stored text for the term in the language; null when the term or language is absent.
    // The text may be empty.
    const std::string* FindTranslation(std::string_view term, std::string_view language) const;
    // True and `out` set when the term has a non-empty translation in the language; otherwise `out`
    // is left as it was.
    bool TryGetTranslation(std::string_view term, std::string_view language, std::string& out) const;

private:
    struct TermData {
        std::string term;
        std::vector<std::string> translations;  // by language index; may be shorter than m_languages
    };

    std::string m_name;
    std::vector<LanguageData> m_languages;
    std::vector<TermData> m_terms;
    struct TermHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::unordered_map<std::string, size_t, TermHash, std::equal_to<>> m_index;  // term -> position in m_terms
};

}  // namespace platform::l10n
