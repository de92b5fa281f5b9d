/*
 * Converts between tick counts and ISO 8601 text. Formatting checks the range, splits the ticks
 * into days and time of day, and turns the days into a calendar date; parsing reads the text from
 * left to right with one shared position, checks each part, and does the reverse sum. The calendar
 * helpers count days from 1970-01-01 while ticks count from 0001-01-01, so both directions shift
 * by kDaysTo1970. Ticks stay on the value's own clock: the offset is written and read beside them,
 * never added in.
 */
#include "platform/json/DateTime.h"

#include <cstdio>
#include <cstdlib>

namespace platform::json {

namespace {

constexpr int64_t kTicksPerDay = 86'400 * DateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01, where the civil-date arithmetic below counts from.
constexpr int64_t kDaysTo1970 = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-date algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day comes last; January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year. (153 * n + 2) / 5 gives the days before month n, with March
    // as 0: 31 for April, 61 for May. February 29th gives 337 + 28 = 365, the last day.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil, through the same March-based years and 400-year eras.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days so that the last day of a cycle stays in its year: day
    // 1460 gives (1460 - 1) / 365 = 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// The month must be 1 to 12, since it indexes the table. 1900 gets 28 days in February, 2000 gets
// 29.
unsigned DaysInMonth(int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly `count` digits at `pos`, advancing it.
bool Digits(std::string_view text, size_t& pos, size_t count, int64_t& out) {
    // On failure pos stays where it was, but out may already be overwritten.
    if (pos + count > text.size()) return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<std::string> FormatDateTime(const DateTime& value) {
    if (value.Ticks < 0 || value.Ticks > DateTime::kMaxTicks) return std::nullopt;
    // The offset is tested for Local alone; the other kinds ignore it.
    if (value.ClockKind == DateTime::Kind::Local && std::abs(value.OffsetMinutes) > DateTime::kMaxOffsetMinutes) {
        return std::nullopt;
    }
    const int64_t days = value.Ticks / kTicksPerDay;
    const int64_t inDay = value.Ticks % kTicksPerDay;
    // Ticks 0 gives day -719162, which is 0001-01-01.
    const Civil date = CivilFromDays(days - kDaysTo1970);
    const int64_t seconds = inDay / DateTime::kTicksPerSecond;
    const int64_t fraction = inDay % DateTime::kTicksPerSecond;
    char buffer[48];
    int length = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lld",
                               static_cast<long long>(date.year), date.month, date.day,
                               static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                               static_cast<long long>(seconds % 60), static_cast<long long>(fraction));
    std::string text(buffer, static_cast<size_t>(length));
    switch (value.ClockKind) {
        case DateTime::Kind::Unspecified:
            break;
        case DateTime::Kind::Utc:
            text += 'Z';
            break;
        case DateTime::Kind::Local: {
            // Split without its sign, which is written once in front: -90 gives "-01:30" and -30
            // gives "-00:30".
            const int offset = std::abs(value.OffsetMinutes);
            length = std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", value.OffsetMinutes < 0 ? '-' : '+',
                                   offset / 60, offset % 60);
            text.append(buffer, static_cast<size_t>(length));
            break;
        }
    }
    return text;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    size_t pos = 0;
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, second)) {
        return std::nullopt;
    }
    // The month is checked before DaysInMonth uses it as an index. A leap second (":60") is
    // refused.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<unsigned>(month)) ||
        hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        size_t count = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits past the seventh would be finer than a tick, which the value cannot keep.
            if (++count > 7) return std::nullopt;
            fraction = fraction * 10 + (text[pos++] - '0');
        }
        // A point needs at least one digit after it. Shorter fractions are then scaled to ticks:
        // ".5" becomes 5,000,000.
        if (count == 0) return std::nullopt;
        for (; count < 7; ++count) fraction *= 10;
    }
    DateTime value;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
        value.ClockKind = DateTime::Kind::Utc;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos++] == '-';
        int64_t offsetHours = 0, offsetMinutes = 0;
        if (!Digits(text, pos, 2, offsetHours) || !Expect(text, pos, ':') || !Digits(text, pos, 2, offsetMinutes) ||
            offsetMinutes > 59) {
            return std::nullopt;
        }
        // The limit applies to hours and minutes together, so "+14:30" (870 minutes) is refused.
        // "+00:00" stays Local with offset 0 and does not become Utc.
        const int64_t offset = offsetHours * 60 + offsetMinutes;
        if (offset > DateTime::kMaxOffsetMinutes) return std::nullopt;
        value.ClockKind = DateTime::Kind::Local;
        value.OffsetMinutes = static_cast<int>(negative ? -offset : offset);
    }
    // Anything left over after the zone makes the whole text invalid.
    if (pos != text.size()) return std::nullopt;
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    value.Ticks = days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * DateTime::kTicksPerSecond + fraction;
    return value;
}

}  // namespace platform::json
