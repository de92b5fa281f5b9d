// One world's localisation: the list of language sources, the current language, term
// lookup and "{[NAME]}" parameters in translated texts.
//
// Lookup rules:
// - Sources are asked in the order they were added; the first one holding the term with a non-empty
//   translation in the language answers. A term that is missing everywhere, or empty in the language
//   in every source, has no translation: TryGetTranslation returns false and leaves `out` alone, and
//   the caller shows its own fallback. There is no silent fall back to another language.
// - The current language starts empty and becomes the first language of the first source added (or
//   of the first source after UpdateSources); boot picks the device's language with SetCurrentLanguage.
// - Right-to-left languages are not shipped, so the RTL arguments are accepted and texts are returned
//   as stored.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Event.h"
#include "platform/l10n/LanguageSource.h"

namespace platform::l10n {

class LocalizationManager final : public engine::WorldService {
public:
    using ParamMap = std::map<std::string, std::string, std::less<>>;
    using ParamsProvider = std::function<std::optional<std::string>(const std::string& name)>;

    // The current world's manager, made on first use; it dies with its world (sources, language,
    // providers, listeners).
    static LocalizationManager& Instance();

    LocalizationManager() = default;
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // ---- sources ----
    // Appends the source; false when it is already in the list (or null).
    bool AddSource(std::shared_ptr<LanguageSource> source);
    bool RemoveSource(const LanguageSource& source);
    const std::vector<std::shared_ptr<LanguageSource>>& Sources() const { return m_sources; }
    // The first source with this name, or null.
    LanguageSource* FindSource(std::string_view name) const;
    bool HasSource(std::string_view name) const { return FindSource(name) != nullptr; }
    // Call after editing sources in place: keeps the current language if some source still has it,
    // otherwise switches to the first available one (raising OnLocalizeEvent).
    void UpdateSources();

    // ---- languages ----
    const std::string& CurrentLanguage() const { return m_currentLanguage; }
    // The code of the current language in the first source that gives one ("" when none does).
    std::string CurrentLanguageCode() const;
    // Switches and raises OnLocalizeEvent; a language no source has is refused with a warning and the
    // current one stays. Setting the current language again does nothing.
    bool SetCurrentLanguage(const std::string& language);
    // Every language of every source, in the order first met.
    std::vector<std::string> GetAllLanguages() const;
    bool HasLanguage(std::string_view language) const;
    // The available language that best matches a device language: exact name, then name or code
    // ignoring case, then the part before a region ("en-US", "English (United States)"). "" when none.
    std::string GetSupportedLanguage(std::string_view deviceLanguage) const;

    // ---- terms ----
    bool TryGetTranslation(const std::string& term, std::string& out, bool fixForRtl = false,
                           int maxLineLengthForRtl = 0, bool ignoreRtlParams = true, bool applyParameters = false,
                           engine::GameObject* localParametersRoot = nullptr,
                           const std::string& overrideLanguage = {}) const;
    // The translation in the current language, or `fallback` (empty by default) when there is none.
    std::string GetTranslation(const std::string& term, const std::string& fallback = {}) const;
    // Every term of every source, each once, in source order then sheet order.
    std::vector<std::string> GetTermsList() const;

    // ---- parameters ----
    // Replaces each "{[NAME]}" whose value is known: from `params` first, then from the global
    // providers in registration order. Unknown parameters stay as written; values are not re-scanned.
    void ApplyLocalizationParams(std::string& text, const ParamMap& params) const;
    // The same with the ILocalizationParamsManager components on `root` (if any) before the providers.
    void ApplyLocalizationParams(std::string& text, engine::GameObject* root) const;
    // A global provider, asked for every parameter until the returned connection dies.
    [[nodiscard]] engine::Connection RegisterParamsProvider(ParamsProvider provider);

    // Raised when the current language changes; Localize components re-localise on it.
    engine::EventSink<> OnLocalizeEvent() { return m_onLocalize.Sink(); }
    // Raises OnLocalizeEvent without a language change (e.g. after sources were replaced).
    void LocalizeAll() { m_onLocalize.Invoke(); }

private:
    using Lookup = std::function<std::optional<std::string>(const std::string&)>;
    void ApplyParams(std::string& text, const Lookup& local) const;
    void EnsureLanguage();

    struct ProviderList {
        std::vector<std::pair<uint64_t, ParamsProvider>> entries;
        uint64_t nextId = 1;
    };

    std::vector<std::shared_ptr<LanguageSource>> m_sources;
    std::string m_currentLanguage;
    std::shared_ptr<ProviderList> m_providers = std::make_shared<ProviderList>();
    engine::Event<> m_onLocalize;
};

}  // namespace platform::l10n
