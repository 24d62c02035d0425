// Calendar answers of the proleptic Gregorian calendar, by the shared
// days-to-civil of core/civil.h (Neri and Schneider's: a handful of
// multiplications and shifts, no loop, no table, no division by a variable).
//
// Host day numbers are days since 1960-01-01. The host places the days of
// years -32767..32767 (the years std::chrono::year holds) and no others:
// anything outside (or not finite) answers missing. The modules only ever ask
// about days -138061..6589335 (1582-01-01..20000-12-26), well inside.
#include "host/calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/civil.h"
#include "core/decimal.h"

namespace calfmt::host::calendar {
namespace {

namespace chr = std::chrono;

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

constexpr int32_t kFirstYear = kCivilFirstYear;
constexpr int32_t kLastYear = kCivilLastYear;

// First and last host day of those years, as std::chrono counts them too.
constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1960} / chr::January / 1};
constexpr int32_t kFirstDay = kCivilFirstDay;
constexpr int32_t kLastDay = kCivilLastDay;
static_assert(kFirstDay == (chr::sys_days{chr::year{kFirstYear} / chr::January / 1} - kEpoch).count() &&
              kLastDay == (chr::sys_days{chr::year{kLastYear} / chr::December / 31} - kEpoch).count());

// 1960-01-01 was a Friday (6, Sunday is 1); the shift is a multiple of 7 past
// the first day, so the remainder is never taken of a negative number.
constexpr int32_t kWeekShift = 7 * 1812000 + 5;
static_assert(kFirstDay + kWeekShift >= 0 && (0 + kWeekShift) % 7 + 1 == 6);

// The whole day `x` falls in (floor), when it is one of the placed days. The
// range test comes first, so a huge or non-finite value never reaches the
// conversion; a fraction of a day counts as the day it is in.
[[gnu::always_inline]] inline bool place(double x, int32_t &day) {
    if (!(x >= double(kFirstDay) && x < double(kLastDay) + 1)) return false;
    int32_t whole = static_cast<int32_t>(x);  // toward zero: [kFirstDay, kLastDay]
    if (double(whole) > x) --whole;           // floor for negative fractions
    day = whole;
    return true;
}

template <class Answer>
double with_civil(double x, Answer answer) {
    int32_t day;
    return place(x, day) ? answer(civil_from_days(day)) : kMissing;
}

// Decimal text of the integer part of `value`, cut to `size - 1` characters
// and terminated; empty when the value is missing.
void put_number(char *out, std::size_t size, double value) {
    out[0] = '\0';
    if (!std::isfinite(value)) return;
    char digits[400];  // the widest double written without exponent: 309 digits and a sign
    const char *text;
    std::size_t length;
    if (value > -1e18 && value < 1e18) {
        // Exact in 64 bits: the integer part's digits directly (no "-0").
        const int64_t n = static_cast<int64_t>(value);  // toward zero, as trunc
        constexpr int32_t kRoom = 20;                    // 18 digits and a sign, with a blank to spare
        char *start = digits + sizeof digits - kRoom;
        put_decimal(start, kRoom, n);
        while (*start == ' ') ++start;
        text = start;
        length = static_cast<std::size_t>(digits + sizeof digits - start);
    } else {
        const int written = std::snprintf(digits, sizeof digits, "%.0f", std::trunc(value));
        if (written <= 0) return;
        text = digits;
        length = static_cast<std::size_t>(written);
    }
    const std::size_t kept = std::min(length, size - 1);
    std::memcpy(out, text, kept);
    out[kept] = '\0';
}

void put_text(char *out, std::size_t size, const std::string &text) {
    const std::size_t kept = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), kept);
    out[kept] = '\0';
}

}  // namespace

double day_of_month(double day) {
    return with_civil(day, [](const CivilDate &c) { return double(c.day); });
}

double ordinal_date(double day) {
    return with_civil(day, [](const CivilDate &c) { return double(c.year * 1000 + int32_t(c.day_of_year)); });
}

double month(double day) {
    return with_civil(day, [](const CivilDate &c) { return double(c.month); });
}

double quarter(double day) {
    return with_civil(day, [](const CivilDate &c) { return double((c.month - 1) / 3 + 1); });  // [1, 4]
}

double weekday(double day) {
    int32_t d;
    if (!place(day, d)) return kMissing;
    return double(static_cast<uint32_t>(d + kWeekShift) % 7 + 1);  // [1, 7], Sunday is 1
}

double year(double day) {
    return with_civil(day, [](const CivilDate &c) { return double(c.year); });
}

void split(double *year_out, double *month_out, double *day_out, double ordinal) {
    // Ordinal dates of years -32767..32767, fractions of a day included.
    if (!(ordinal >= double(kFirstYear) * 1000 && ordinal < double(kLastYear + 1) * 1000)) {
        *year_out = *month_out = *day_out = kMissing;
        return;
    }
    int32_t floored = static_cast<int32_t>(ordinal);  // toward zero, then floor: exact for any fraction
    if (double(floored) > ordinal) --floored;
    // Counted from day 0 of year -32767 it is never negative: no sign fix-ups in the division.
    const auto whole = static_cast<uint32_t>(floored - kFirstYear * 1000);  // [0, 65535000)
    const uint32_t years = whole / 1000;                                     // [0, 65534]
    const uint32_t doy = whole - years * 1000;                           // [0, 999]
    const int32_t y = static_cast<int32_t>(years) + kFirstYear;
    const bool leap = is_leap_year(y);
    if (doy < 1 || doy > 365u + leap) {
        *year_out = *month_out = *day_out = kMissing;
        return;
    }
    // Day of the March-based year: January and February belong to the year before.
    const uint32_t first_of_march = 60 + leap;
    const uint32_t n_y = doy >= first_of_march ? doy - first_of_march : doy + 305;  // [0, 365]
    uint32_t d;
    const uint32_t m = march_month_day(n_y, d);
    *year_out = double(y);
    *month_out = double(n_y >= 306 ? m - 12 : m);  // [1, 12]
    *day_out = double(d);                          // [1, 31]
}

void date_texts(double month_number, double day, double year_number, char *month_name32,
                char *day_text16, char *year_text8, const LocaleTexts &texts) {
    // Only a whole month 1..12 names a month; anything else has no name.
    if (month_number >= 1 && month_number <= 12 && month_number == std::floor(month_number)) {
        put_text(month_name32, 32, texts.month_names[static_cast<std::size_t>(month_number) - 1]);
    } else {
        month_name32[0] = '\0';
    }
    put_number(day_text16, 16, day);
    put_number(year_text8, 8, year_number);
}

}  // namespace calfmt::host::calendar
