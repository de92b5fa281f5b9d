// What a Localize component writes its translation into; a text widget implements it.
#pragma once

#include <string>

namespace platform::l10n {

class ILocalizeTarget {
public:
    virtual ~ILocalizeTarget() = default;
    virtual void SetLocalizedText(const std::string& text) = 0;
};

}  // namespace platform::l10n
