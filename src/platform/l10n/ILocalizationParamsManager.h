// Something that supplies values for the "{[NAME]}" parameters of translated texts.
#pragma once

#include <optional>
#include <string>

namespace platform::l10n {

class ILocalizationParamsManager {
public:
    virtual ~ILocalizationParamsManager() = default;
    // The value of the parameter, or nothing when this provider does not know it.
    virtual std::optional<std::string> GetParameterValue(const std::string& name) const = 0;
};

}  // namespace platform::l10n
