// A date and time as stored records keep it, and its text: ISO 8601 with seven fractional digits and the
// zone designator the value was given with ("2026-01-01T09:30:00.0000000Z", "...+02:00", or none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::json {

struct DateTime {
    // Utc ends in "Z"; Local carries the offset its clock had from UTC; Unspecified has no designator.
    enum class Kind { Unspecified, Utc, Local };

    // 100-ns ticks since 0001-01-01T00:00:00 on the value's own clock (UTC for Utc, local for Local).
    int64_t Ticks = 0;
    Kind ClockKind = Kind::Unspecified;
    // Minutes east of UTC; only meaningful for Local.
    int OffsetMinutes = 0;

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    // 9999-12-31T23:59:59.9999999, the last moment the text form can spell.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // Offsets beyond ±14:00 exist nowhere.
    static constexpr int kMaxOffsetMinutes = 14 * 60;

    static DateTime Utc(int64_t ticks) { return {ticks, Kind::Utc, 0}; }
    static DateTime Local(int64_t localTicks, int offsetMinutes) { return {localTicks, Kind::Local, offsetMinutes}; }
    // The same moment on the UTC clock (an unspecified value is taken as UTC).
    int64_t UtcTicks() const {
        return ClockKind == Kind::Local ? Ticks - int64_t{OffsetMinutes} * 60 * kTicksPerSecond : Ticks;
    }

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The stored text; nullopt when the ticks or the offset lie outside what the text can spell.
std::optional<std::string> FormatDateTime(const DateTime& value);
// Reads "YYYY-MM-DDTHH:MM:SS", an optional fraction of one to seven digits, then "Z", "±HH:MM" or nothing.
// Nullopt for anything else, including impossible dates (February 30th) and times (24:00:00).
std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace platform::json
