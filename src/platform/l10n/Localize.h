// Keeps a text in the current language: holds a term and writes its translation into a target on
// enable, on Start and whenever the language changes.
//
// The target is the function given to SetTarget, else the first component on the same object that
// implements ILocalizeTarget (looked up each time, so a text added later is found). A term without a
// translation leaves the target's text as it is. Parameters are taken from the object's
// ILocalizationParamsManager components and the global providers.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace platform::l10n {

class Localize : public engine::Component {
public:
    Localize() = default;
    explicit Localize(std::string term) : m_term(std::move(term)) {}

    const std::string& Term() const { return m_term; }
    // Re-localises at once when active.
    void SetTerm(std::string term);

    void SetTarget(std::function<void(const std::string&)> target);

    // Writes the translation when the term or language changed since the last write, or always when
    // `force`. True when something was written.
    bool OnLocalize(bool force = false);
    // The language of the last write ("" before the first).
    const std::string& LastLocalizedLanguage() const { return m_lastLanguage; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    std::string m_term;
    std::string m_lastLanguage;
    std::string m_lastTerm;
    std::function<void(const std::string&)> m_target;
    engine::Connection m_onLocalize;
};

}  // namespace platform::l10n
