// Per-object values for the "{[NAME]}" parameters of the object's Localize text
// (e.g. "level_number" of a result widget's title).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/l10n/ILocalizationParamsManager.h"

namespace platform::l10n {

class LocalizationParamsManager : public engine::Component, public ILocalizationParamsManager {
public:
    // Stores the value; with `localize`, the object's Localize components rewrite their text at once.
    void SetParameterValue(const std::string& name, std::string value, bool localize = true);
    std::optional<std::string> GetParameterValue(const std::string& name) const override;

private:
    std::map<std::string, std::string, std::less<>> m_params;
};

}  // namespace platform::l10n
