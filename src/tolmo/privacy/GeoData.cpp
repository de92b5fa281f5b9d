/*
 * Turns the JSON answer of a geo lookup into a GeoData and answers questions about it. FromJson
 * resets the target first and then overwrites it field by field, so whatever the text lacks stays
 * at its default. The region checks are computed from Country and DialogType on each call, so they
 * follow a change to either at once.
 */
#include "tolmo/privacy/GeoData.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/json/Codec.h"

namespace Tolmo::Privacy {

namespace {
const char* Bool(bool value) {
    return value ? "True" : "False";
}
}  // namespace

bool GeoData::InEu() const {
    return std::find(EUROPEAN_CONTRIES.begin(), EUROPEAN_CONTRIES.end(), Country) != EUROPEAN_CONTRIES.end();
}

bool GeoData::FromJson(std::string_view text, GeoData& data) {
    data = GeoData{};
    bool tooDeep = false;
    const auto root = nlohmann::json::parse(
        text.begin(), text.end(),
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            // Stops the parse at the nesting limit, so a deeply nested text is refused before a
            // deep tree is built.
            if (depth >= platform::json::kMaxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep || !root.is_object()) return false;
    if (const auto it = root.find("country"); it != root.end() && it->is_string())
        data.Country = it->get<std::string>();
    if (const auto it = root.find("dialogType"); it != root.end() && it->is_string()) {
        data.DialogType = it->get<std::string>();
    }
    if (const auto it = root.find("minAge"); it != root.end() && it->is_number_integer()) {
        constexpr int64_t kMax = std::numeric_limits<int>::max();
        // The parser stores non-negative integers as unsigned. Read as int64_t,
        // 18446744073709551615 would become -1 and pass the range check below, so it is compared
        // unsigned. 3000000000 is above the int maximum and leaves MinAge at 16.
        if (it->is_number_unsigned()) {
            if (it->get<uint64_t>() <= static_cast<uint64_t>(kMax)) data.MinAge = static_cast<int>(it->get<uint64_t>());
        } else if (const auto age = it->get<int64_t>(); age >= std::numeric_limits<int>::min() && age <= kMax) {
            data.MinAge = static_cast<int>(age);
        }
    }
    return true;
}

std::string GeoData::ToString() const {
    return std::string("[PrivacyPoliceGeoData IsInited=") + Bool(IsInited) + " InEu=" + Bool(InEu()) +
           " InCn=" + Bool(InCn()) + " Country=" + Country + " InCalifornia=" + Bool(InCalifornia()) +
           " DialogType=" + DialogType + " MinAge=" + std::to_string(MinAge) + "]";
}

}  // namespace Tolmo::Privacy
