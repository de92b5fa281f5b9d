// Where the user is, as the consent service's geo lookup answered: the country, which consent dialog applies
// and the minimum age.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Tolmo::Privacy {

struct GeoData {
    static constexpr std::array<std::string_view, 28> EUROPEAN_CONTRIES = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
        "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};

    std::string Country = "none";
    std::string DialogType = "gdpr";
    int MinAge = 16;
    bool IsInited = false;

    bool InEu() const;
    bool InCn() const { return Country == "CN"; }
    bool InCalifornia() const { return DialogType == "ccpa"; }

    // The keys "country", "dialogType" and "minAge" of a JSON object; a missing or mistyped key keeps its
    // default. False, with the defaults, when the text is not a JSON object. IsInited is the caller's.
    static bool FromJson(std::string_view text, GeoData& data);
    // "[PrivacyPoliceGeoData IsInited=... InEu=... InCn=... Country=... InCalifornia=... DialogType=...
    // MinAge=...]"
    std::string ToString() const;
};

}  // namespace Tolmo::Privacy
