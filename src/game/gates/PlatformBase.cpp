/*
 * Converts segment kinds to names and back. Parsing compares with ToString, so the spellings stand
 * in one place, but a new kind must join both the switch and the loop's list.
 */
#include "game/gates/PlatformBase.h"

namespace Content::VaultrunContent {

std::string_view ToString(TypePlatform kind) {
    switch (kind) {
        case TypePlatform::Road:
            return "Road";
        case TypePlatform::Gates:
            return "Gates";
        case TypePlatform::Empty:
            return "Empty";
        case TypePlatform::Finish:
            return "Finish";
    }
    // Reached by values outside the enumeration, such as a cast 7.
    return "?";
}

std::optional<TypePlatform> ParseTypePlatform(std::string_view name) {
    for (TypePlatform kind : {TypePlatform::Road, TypePlatform::Gates, TypePlatform::Empty, TypePlatform::Finish}) {
        if (name == ToString(kind)) return kind;
    }
    return std::nullopt;
}

}  // namespace Content::VaultrunContent
