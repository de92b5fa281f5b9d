/*
 * Turns sheet text into a table held in memory and answers lookups by term and language name. An
 * import gathers languages, rows and the term index in locals and moves them into the members
 * together at the end. A lookup goes from the term through m_index to a position in m_terms, and
 * from the language name to its position in m_languages, which is also the position of its text
 * within that row. Outside an import, languages and rows are just appended, so positions already
 * handed out stay right.
 */
#include "platform/l10n/LanguageSource.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/l10n/Csv.h"

namespace platform::l10n {

using engine::Log;

namespace {

// Strips spaces and tabs but not line breaks, so a break at the edge of a quoted cell survives.
std::string Trim(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The size check must come first, since std::equal takes no end for `b` and would read past a
// shorter one. The casts keep bytes above 127 from reaching std::tolower as negative values, which
// is undefined.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsNoteColumn(std::string_view header) {
    return EqualsIgnoreCase(header, "Type") || EqualsIgnoreCase(header, "Desc") ||
           EqualsIgnoreCase(header, "Description");
}

// "English [en]" -> {"English", "en"}; "English" -> {"English", ""}.
LanguageData ParseLanguageHeader(std::string_view header) {
    std::string text = Trim(header);
    // A closing bracket with no opening one before it falls through, and the whole text becomes
    // the name.
    if (!text.empty() && text.back() == ']') {
        const size_t open = text.rfind('[');
        if (open != std::string::npos) {
            // The last '[' counts, so earlier brackets stay in the name: "Chinese [Simplified]
            // [zh]" has 25 characters and `open` 21, so the code is the 25 - 21 - 2 = 2 characters
            // from 22, "zh", and the name is "Chinese [Simplified]".
            return {Trim(std::string_view(text).substr(0, open)),
                    Trim(std::string_view(text).substr(open + 1, text.size() - open - 2))};
        }
    }
    return {text, {}};
}

// Cells are not trimmed here: a row holding just spaces is not blank and gets the missing-term
// warning instead of being passed over silently.
bool IsBlankRow(const CsvRow& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); });
}

}  // namespace

std::shared_ptr<LanguageSource> LanguageSource::FromCsv(std::string_view csv, std::string name) {
    auto source = std::make_shared<LanguageSource>(std::move(name));
    if (!source->ImportCsv(csv)) return nullptr;
    return source;
}

std::shared_ptr<LanguageSource> LanguageSource::FromCsvFile(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    // Binary mode hands the bytes over as stored; ParseCsv deals with the line endings itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("LanguageSource '" + name + "': cannot open " + path.string());
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return FromCsv(text.str(), std::move(name));
}

bool LanguageSource::ImportCsv(std::string_view csv) {
    const std::string who = "LanguageSource '" + m_name + "'";
    std::string error;
    std::optional<CsvTable> table = ParseCsv(csv, &error);
    if (!table) {
        Log::Error(who + ": cannot read the sheet: " + error);
        return false;
    }
    if (table->rows.empty() || IsBlankRow(table->rows.front())) {
        Log::Error(who + ": the sheet has no header row");
        return false;
    }

    // Which sheet column feeds which language (-1: not a language).
    const CsvRow& header = table->rows.front();
    std::vector<LanguageData> languages;
    std::vector<int> columnLanguage(header.size(), -1);
    // Column 0 holds the terms whatever its title. For "Key,Type,Desc,English [en],Russian [ru]"
    // columnLanguage ends as {-1, -1, -1, 0, 1}.
    for (size_t column = 1; column < header.size(); ++column) {
        if (Trim(header[column]).empty() || IsNoteColumn(Trim(header[column]))) continue;
        LanguageData language = ParseLanguageHeader(header[column]);
        // Names are compared with the code already split off, so "English [en]" and "English
        // [en-GB]" clash and the import fails.
        const bool duplicate = std::any_of(languages.begin(), languages.end(),
                                           [&](const LanguageData& l) { return l.name == language.name; });
        if (duplicate) {
            Log::Error(who + ": the language '" + language.name + "' has two columns");
            return false;
        }
        columnLanguage[column] = static_cast<int>(languages.size());
        languages.push_back(std::move(language));
    }
    if (languages.empty()) {
        Log::Error(who + ": the header names no language");
        return false;
    }

    std::vector<TermData> terms;
    std::unordered_map<std::string, size_t, TermHash, std::equal_to<>> index;
    for (size_t r = 1; r < table->rows.size(); ++r) {
        const CsvRow& row = table->rows[r];
        // The row number would not do for messages, because a quoted cell may span several lines
        // of text.
        const std::string line = std::to_string(table->rowLines[r]);
        if (IsBlankRow(row)) continue;
        const std::string term = Trim(row.front());
        if (term.empty()) {
            Log::Warning(who + ": line " + line + " has no term and is skipped");
            continue;
        }
        if (row.size() > header.size()) {
            Log::Warning(who + ": line " + line + " has more cells than the header; the extra cells are ignored");
        }
        // Starting with one empty string per language gives a short row its missing translations.
        TermData data{term, std::vector<std::string>(languages.size())};
        for (size_t column = 1; column < std::min(row.size(), header.size()); ++column) {
            // The text is stored untrimmed, unlike terms and language names, so spaces around a
            // translation are kept.
            if (columnLanguage[column] >= 0)
                data.translations[static_cast<size_t>(columnLanguage[column])] = row[column];
        }
        if (auto found = index.find(term); found != index.end()) {
            Log::Warning(who + ": the term '" + term + "' is listed again on line " + line + "; the later row wins");
            // The new row takes over the old position, so the index stays right and the term keeps
            // its first place in the order. The row is replaced whole: an empty cell in the later
            // row also wipes the earlier text.
            terms[found->second] = std::move(data);
        } else {
            // The size is read before the push and is therefore the position the new row will get.
            index.emplace(term, terms.size());
            terms.push_back(std::move(data));
        }
    }

    // Nothing below can reject the sheet any more; each earlier failure returned with the old
    // content untouched.
    m_languages = std::move(languages);
    m_terms = std::move(terms);
    m_index = std::move(index);
    return true;
}

// The match is exact and case-sensitive; looser matching is done by
// LocalizationManager::GetSupportedLanguage.
int LanguageSource::GetLanguageIndex(std::string_view language) const {
    for (size_t i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i].name == language) return static_cast<int>(i);
    }
    return -1;
}

int LanguageSource::AddLanguage(std::string name, std::string code) {
    // An existing language keeps its stored code, and `code` goes unused.
    if (const int existing = GetLanguageIndex(name); existing >= 0) return existing;
    // Rows are not widened here; FindTranslation reads the missing tail as empty and
    // SetTranslation grows a row when it writes.
    m_languages.push_back({std::move(name), std::move(code)});
    return static_cast<int>(m_languages.size()) - 1;
}

std::vector<std::string> LanguageSource::GetTermsList() const {
    std::vector<std::string> terms;
    terms.reserve(m_terms.size());
    for (const TermData& data : m_terms) terms.push_back(data.term);
    return terms;
}

void LanguageSource::SetTranslation(const std::string& term, const std::string& language, std::string text) {
    const auto languageIndex = static_cast<size_t>(AddLanguage(language));
    auto [it, added] = m_index.try_emplace(term, m_terms.size());
    if (added) m_terms.push_back({term, {}});
    std::vector<std::string>& translations = m_terms[it->second].translations;
    // Grows the row just far enough: writing language 2 into a row with one text gives it three,
    // the middle one empty.
    if (translations.size() <= languageIndex) translations.resize(languageIndex + 1);
    translations[languageIndex] = std::move(text);
}

// The result points into the table, so it must not be kept across an import or an edit.
const std::string* LanguageSource::FindTranslation(std::string_view term, std::string_view language) const {
    const auto it = m_index.find(term);
    if (it == m_index.end()) return nullptr;
    const int languageIndex = GetLanguageIndex(language);
    if (languageIndex < 0) return nullptr;
    // Static, so that the address returned for a row too short for the language outlives the call.
    static const std::string kEmpty;
    const std::vector<std::string>& translations = m_terms[it->second].translations;
    return static_cast<size_t>(languageIndex) < translations.size() ? &translations[static_cast<size_t>(languageIndex)]
                                                                    : &kEmpty;
}

bool LanguageSource::TryGetTranslation(std::string_view term, std::string_view language, std::string& out) const {
    const std::string* text = FindTranslation(term, language);
    // An absent term and an empty text are the same to the caller here, which lets the manager go
    // on to its next source.
    if (!text || text->empty()) return false;
    out = *text;
    return true;
}

}  // namespace platform::l10n
