/*
 * Keeps parameter values by name and, on request, has the Localize components beside it fetch them
 * again.
 */
#include "platform/l10n/LocalizationParamsManager.h"

#include "platform/engine/GameObject.h"
#include "platform/l10n/Localize.h"

namespace platform::l10n {

void LocalizationParamsManager::SetParameterValue(const std::string& name, std::string value, bool localize) {
    m_params[name] = std::move(value);
    if (!localize) return;
    for (Localize* text : GetGameObject().GetComponents<Localize>()) {
        // Forced, because a new value changes neither language nor term. When setting several
        // values, pass `localize` as false for all but the last.
        if (text->IsActiveAndEnabled()) text->OnLocalize(true);
    }
}

std::optional<std::string> LocalizationParamsManager::GetParameterValue(const std::string& name) const {
    if (const auto it = m_params.find(name); it != m_params.end()) return it->second;
    return std::nullopt;
}

}  // namespace platform::l10n
