/*
 * Answers term lookups over an ordered list of shared sources and fills in the parameters of the
 * texts found. Sources, the current language and the parameter providers are the shared state; the
 * language is a plain name, looked up afresh in each source, so sources may number their languages
 * differently. A lookup takes the first usable text and, if asked, passes it through ApplyParams,
 * where both public parameter overloads also end. Changing the language raises an event after the
 * new name is stored, so listeners that ask back already see it.
 */
#include "platform/l10n/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/l10n/ILocalizationParamsManager.h"

namespace platform::l10n {

using engine::Log;

namespace {

// Folds case byte by byte, so in the default C locale non-ASCII letters must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "en-US" / "en_US" -> "en"; "English (United States)" -> "English".
std::string_view WithoutRegion(std::string_view language) {
    // With no separator `cut` is npos and substr returns the whole text. The result is a view into
    // the argument and must not outlive it.
    const size_t cut = language.find_first_of("-_(");
    std::string_view base = language.substr(0, cut);
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    return base;
}

}  // namespace

LocalizationManager& LocalizationManager::Instance() {
    return engine::Engine::Require().Service<LocalizationManager>();
}

// ---- sources ----

bool LocalizationManager::AddSource(std::shared_ptr<LanguageSource> source) {
    // Sources are told apart by pointer, so two different ones may share a name; FindSource then
    // returns the one added first.
    if (!source || std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end()) return false;
    m_sources.push_back(std::move(source));
    EnsureLanguage();
    return true;
}

bool LocalizationManager::RemoveSource(const LanguageSource& source) {
    // Compares addresses, not names or content.
    const auto it = std::find_if(m_sources.begin(), m_sources.end(),
                                 [&](const std::shared_ptr<LanguageSource>& s) { return s.get() == &source; });
    if (it == m_sources.end()) return false;
    // Gives up the manager's share, so `source` may be destroyed here and must not be used after
    // this line. The current language is left as it is, even if no remaining source has it, until
    // UpdateSources is called.
    m_sources.erase(it);
    return true;
}

LanguageSource* LocalizationManager::FindSource(std::string_view name) const {
    for (const auto& source : m_sources) {
        if (source->Name() == name) return source.get();
    }
    return nullptr;
}

void LocalizationManager::UpdateSources() {
    // Clearing the name is what lets EnsureLanguage choose again, as it does nothing while a
    // language is set. If no source has a language, the name stays empty and no event is raised.
    if (!HasLanguage(m_currentLanguage)) m_currentLanguage.clear();
    EnsureLanguage();
}

void LocalizationManager::EnsureLanguage() {
    if (!m_currentLanguage.empty()) return;
    for (const auto& source : m_sources) {
        // A source without languages is passed over, so one added empty and filled later needs
        // UpdateSources before it can supply the first language.
        if (!source->Languages().empty()) {
            m_currentLanguage = source->Languages().front().name;
            m_onLocalize.Invoke();
            // Returns straight after the event, so the loop does not go on over m_sources, which a
            // listener may have changed.
            return;
        }
    }
}

// ---- languages ----

std::string LocalizationManager::CurrentLanguageCode() const {
    for (const auto& source : m_sources) {
        const int index = source->GetLanguageIndex(m_currentLanguage);
        // A source may know the language without giving a code, so the search goes on to later
        // sources.
        if (index >= 0 && !source->Languages()[static_cast<size_t>(index)].code.empty()) {
            return source->Languages()[static_cast<size_t>(index)].code;
        }
    }
    return {};
}

bool LocalizationManager::SetCurrentLanguage(const std::string& language) {
    if (!HasLanguage(language)) {
        Log::Warning("LocalizationManager: no source has the language '" + language + "'; staying with '" +
                     m_currentLanguage + "'");
        return false;
    }
    // Tested after HasLanguage, so even the current language is refused once no source has it any
    // more.
    if (language == m_currentLanguage) return true;
    m_currentLanguage = language;
    m_onLocalize.Invoke();
    return true;
}

std::vector<std::string> LocalizationManager::GetAllLanguages() const {
    std::vector<std::string> languages;
    for (const auto& source : m_sources) {
        for (const LanguageData& language : source->Languages()) {
            if (std::find(languages.begin(), languages.end(), language.name) == languages.end()) {
                languages.push_back(language.name);
            }
        }
    }
    return languages;
}

bool LocalizationManager::HasLanguage(std::string_view language) const {
    // Keeps an unset language from counting as available, even if a source had a language with an
    // empty name.
    if (language.empty()) return false;
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [&](const auto& source) { return source->GetLanguageIndex(language) >= 0; });
}

std::string LocalizationManager::GetSupportedLanguage(std::string_view deviceLanguage) const {
    if (deviceLanguage.empty()) return {};
    std::vector<LanguageData> available;
    for (const auto& source : m_sources) {
        for (const LanguageData& language : source->Languages()) {
            const bool seen = std::any_of(available.begin(), available.end(),
                                          [&](const LanguageData& l) { return l.name == language.name; });
            if (!seen) available.push_back(language);
        }
    }
    // Each pass covers all languages before a looser one starts, so a loose match early in the
    // list cannot beat an exact one further on.
    for (const LanguageData& language : available) {
        if (language.name == deviceLanguage) return language.name;
    }
    for (const LanguageData& language : available) {
        if (EqualsIgnoreCase(language.name, deviceLanguage) ||
            (!language.code.empty() && EqualsIgnoreCase(language.code, deviceLanguage))) {
            return language.name;
        }
    }
    // "en-US" becomes "en", which matches the code "en" and also "en-GB", since both sides lose
    // their region. Among several such languages the first in source order wins.
    const std::string_view base = WithoutRegion(deviceLanguage);
    // Input such as "-US" leaves nothing to compare.
    if (base.empty()) return {};
    for (const LanguageData& language : available) {
        if (EqualsIgnoreCase(WithoutRegion(language.name), base) ||
            (!language.code.empty() && EqualsIgnoreCase(WithoutRegion(language.code), base))) {
            return language.name;
        }
    }
    return {};
}

// ---- terms ----

bool LocalizationManager::TryGetTranslation(const std::string& term, std::string& out, bool /*fixForRtl*/,
                                            int /*maxLineLengthForRtl*/, bool /*ignoreRtlParams*/, bool applyParameters,
                                            engine::GameObject* localParametersRoot,
                                            const std::string& overrideLanguage) const {
    if (term.empty()) return false;
    // An override is not checked against the sources; an unknown one simply finds no text and the
    // call returns false.
    const std::string& language = overrideLanguage.empty() ? m_currentLanguage : overrideLanguage;
    for (const auto& source : m_sources) {
        std::string text;
        if (!source->TryGetTranslation(term, language, text)) continue;
        // Works on the local copy, so the stored text keeps its markers and can be filled with
        // other values next time.
        if (applyParameters) ApplyLocalizationParams(text, localParametersRoot);
        out = std::move(text);
        return true;
    }
    return false;
}

std::string LocalizationManager::GetTranslation(const std::string& term, const std::string& fallback) const {
    std::string text;
    // Parameters are not applied on this path, so any "{[NAME]}" comes back as written.
    return TryGetTranslation(term, text) ? text : fallback;
}

std::vector<std::string> LocalizationManager::GetTermsList() const {
    std::vector<std::string> terms;
    std::unordered_set<std::string> seen;
    for (const auto& source : m_sources) {
        for (std::string& term : source->GetTermsList()) {
            // insert copies the term into `seen` before it is moved out, so the set does not lose
            // its key.
            if (seen.insert(term).second) terms.push_back(std::move(term));
        }
    }
    return terms;
}

// ---- parameters ----

void LocalizationManager::ApplyLocalizationParams(std::string& text, const ParamMap& params) const {
    ApplyParams(text, [&params](const std::string& name) -> std::optional<std::string> {
        if (const auto it = params.find(name); it != params.end()) return it->second;
        return std::nullopt;
    });
}

void LocalizationManager::ApplyLocalizationParams(std::string& text, engine::GameObject* root) const {
    if (!root) {
        // The empty lookup tests false in ApplyParams, which leaves just the global providers.
        ApplyParams(text, {});
        return;
    }
    const std::vector<ILocalizationParamsManager*> locals = root->GetComponents<ILocalizationParamsManager>();
    ApplyParams(text, [&locals](const std::string& name) -> std::optional<std::string> {
        // Components are asked in the order GetComponents gives them, and the first with a value
        // wins; an empty string is a value too.
        for (const ILocalizationParamsManager* local : locals) {
            if (auto value = local->GetParameterValue(name)) return value;
        }
        return std::nullopt;
    });
}

void LocalizationManager::ApplyParams(std::string& text, const Lookup& local) const {
    static constexpr std::string_view kOpen = "{[";
    static constexpr std::string_view kClose = "]}";
    // Texts without a marker, including empty ones, return before the provider list is copied.
    if (text.find(kOpen) == std::string::npos) return;

    // Providers may unregister while asked, so ask a copy.
    const auto providers = m_providers->entries;
    auto valueOf = [&](const std::string& name) -> std::optional<std::string> {
        if (local) {
            if (auto value = local(name)) return value;
        }
        for (const auto& [id, provider] : providers) {
            if (auto value = provider(name)) return value;
        }
        return std::nullopt;
    };

    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        // In "Level {[n]}!" `open` is 6 and `close` 9, so the name is the 9 - 6 - 2 = 1 character
        // from 8. "Level " and the value are appended, `pos` moves to 11, and the tail adds "!";
        // with n = 12 the result is "Level 12!".
        const size_t open = text.find(kOpen, pos);
        if (open == std::string::npos) break;
        const size_t close = text.find(kClose, open + kOpen.size());
        // An opening marker that is not closed ends the scan, and the tail copy below keeps it as
        // plain text.
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + kOpen.size(), close - open - kOpen.size());
        result.append(text, pos, open - pos);
        if (auto value = valueOf(name)) {
            result += *value;
        } else {
            result.append(text, open, close + kClose.size() - open);
        }
        // Scanning resumes in the source text, not in the result, so a value that itself contains
        // "{[" cannot cause another replacement or an endless loop.
        pos = close + kClose.size();
    }
    result.append(text, pos, std::string::npos);
    text = std::move(result);
}

engine::Connection LocalizationManager::RegisterParamsProvider(ParamsProvider provider) {
    // Ids only count up, so a connection cannot remove a provider registered later.
    const uint64_t id = m_providers->nextId++;
    m_providers->entries.emplace_back(id, std::move(provider));
    // The connection holds the list weakly: it may outlive the manager, in which case
    // disconnecting does nothing, and it does not keep the providers alive.
    std::weak_ptr<ProviderList> weak = m_providers;
    return engine::Connection([weak, id] {
        if (auto list = weak.lock()) {
            std::erase_if(list->entries, [id](const auto& entry) { return entry.first == id; });
        }
    });
}

}  // namespace platform::l10n
