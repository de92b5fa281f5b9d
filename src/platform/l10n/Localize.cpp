/*
 * Looks up one term in the current language and writes the result to a callback or, without one,
 * to an ILocalizeTarget on the same object.
 */
#include "platform/l10n/Localize.h"

#include "platform/engine/GameObject.h"
#include "platform/l10n/ILocalizeTarget.h"
#include "platform/l10n/LocalizationManager.h"

namespace platform::l10n {

void Localize::SetTerm(std::string term) {
    m_term = std::move(term);
    if (IsActiveAndEnabled()) OnLocalize(true);
}

void Localize::SetTarget(std::function<void(const std::string&)> target) {
    m_target = std::move(target);
    if (IsActiveAndEnabled()) OnLocalize(true);
}

bool Localize::OnLocalize(bool force) {
    LocalizationManager& manager = LocalizationManager::Instance();
    if (!force && m_lastLanguage == manager.CurrentLanguage() && m_lastTerm == m_term) return false;

    // Runs a copy, so a callback that calls SetTarget does not replace the function being
    // executed.
    std::function<void(const std::string&)> write = m_target;
    if (!write) {
        ILocalizeTarget* target = GetComponent<ILocalizeTarget>();
        if (!target) return false;  // nothing to write into yet; Start or the next change tries again
        write = [target](const std::string& text) { target->SetLocalizedText(text); };
    }
    std::string text;
    if (!manager.TryGetTranslation(m_term, text, false, 0, true, true, &GetGameObject())) return false;
    write(text);
    // Recorded only after a write, so a failed lookup is tried again on the next call.
    m_lastLanguage = manager.CurrentLanguage();
    m_lastTerm = m_term;
    return true;
}

void Localize::OnEnable() {
    m_onLocalize = LocalizationManager::Instance().OnLocalizeEvent().Subscribe([this] { OnLocalize(); });
    // Catches a language change missed while unsubscribed.
    OnLocalize();
}

void Localize::Start() {
    // Tries again if OnEnable found no target or text; after a successful write it returns early.
    OnLocalize();
}

void Localize::OnDisable() {
    m_onLocalize.Disconnect();
}

}  // namespace platform::l10n
