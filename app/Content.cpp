/*
 * Fills the shared asset system and localisation manager from a content directory. The catalogue
 * is loaded first, then each CSV sheet becomes a language source. The first fault ends the load,
 * and what was already added stays in place.
 */
#include "Content.h"

#include <algorithm>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/LocalizationManager.h"

namespace app {

bool LoadContent(const std::filesystem::path& contentDir, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        error = "content directory " + contentDir.string() + " is not readable";
        return false;
    }
    const auto catalog = contentDir / "catalog.json";
    if (!std::filesystem::is_regular_file(catalog, ec)) {
        error = "no catalogue at " + catalog.string();
        return false;
    }
    // The loader returns its fault as text, so an empty string is success and leaves error empty.
    error = platform::assets::AssetSystem::Instance().Catalog().LoadFromFile(catalog, contentDir);
    if (!error.empty()) {
        error = catalog.string() + ": " + error;
        return false;
    }
    // Every sheet of the l10n folder is a source, in name order.
    std::vector<std::filesystem::path> sheets;
    // Without a l10n folder the error code is set and the loop has no entries, so the content
    // loads with no sheets.
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "l10n", ec)) {
        if (entry.path().extension() == ".csv") sheets.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the order of the sources the same on each
    // machine.
    std::sort(sheets.begin(), sheets.end());
    for (const auto& sheet : sheets) {
        auto source = platform::l10n::LanguageSource::FromCsvFile(sheet);
        if (!source) {
            error = sheet.string() + " is not a readable language sheet";
            return false;
        }
        platform::l10n::LocalizationManager::Instance().AddSource(std::move(source));
    }
    return true;
}

}  // namespace app
