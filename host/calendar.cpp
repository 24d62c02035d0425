// Calendar answers of the proleptic Gregorian calendar, by Neri and
// Schneider's days-to-civil ("Euclidean affine functions and their
// application to calendar algorithms", 2022): a handful of multiplications
// and shifts, no loop, no table, no division by a variable.
//
// Host day numbers are days since 1960-01-01. The host places the days of
// years -32767..32767 (the years std::chrono::year holds) and no others:
// anything outside (or not finite) answers missing. The modules only ever ask
// about days -138061..6589335 (1582-01-01..20000-12-26), well inside.
#include "calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace calfmt::host::calendar {
namespace {

namespace chr = std::chrono;

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

constexpr int32_t kFirstYear = -32767;
constexpr int32_t kLastYear = 32767;

// First and last host day of those years.
constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1960} / chr::January / 1};
constexpr int32_t kFirstDay = (chr::sys_days{chr::year{kFirstYear} / chr::January / 1} - kEpoch).count();
constexpr int32_t kLastDay = (chr::sys_days{chr::year{kLastYear} / chr::December / 31} - kEpoch).count();
static_assert(kFirstDay == -12683775 && kLastDay == 11252390);

// The algorithm counts days from 1 March of a year divisible by 400, so that
// every day it meets is non-negative: 82 cycles of 400 years before year 0.
constexpr uint32_t kShiftCycles = 82;
constexpr uint32_t kShiftYears = 400 * kShiftCycles;                     // 32800
constexpr uint32_t kDaysFromMarch0To1960 = 715815;                      // 0000-03-01 .. 1960-01-01
constexpr int32_t kShiftDays = int32_t(kDaysFromMarch0To1960 + 146097 * kShiftCycles);  // 12695769
static_assert(kFirstDay + kShiftDays > 0);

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

// Leap year of a year of the shifted count (same answer as the civil year: the
// shift is a multiple of 400). For a year of a century: divisible by 400 iff by 16.
constexpr bool is_leap(uint32_t y) { return y % 100 != 0 ? y % 4 == 0 : y % 16 == 0; }

struct Civil {
    int32_t year;         // [-32767, 32767]
    uint32_t month;       // [1, 12]
    uint32_t day;         // [1, 31]
    uint32_t day_of_year; // [1, 366]
};

// Month and day of day `n_y` of a March-based year: [0, 365], 1 March is 0.
// Returns the March-based month, 3..14 (13 and 14: January and February).
constexpr uint32_t month_day(uint32_t n_y, uint32_t &day) {
    const uint32_t n3 = 2141 * n_y + 197913;  // [197913, 979378]
    day = (n3 & 0xFFFF) / 2141 + 1;            // [1, 31]
    return n3 >> 16;                           // [3, 14]
}

[[gnu::always_inline]] inline Civil civil(int32_t host_day) {
    const uint32_t n = static_cast<uint32_t>(host_day + kShiftDays);  // [11994, 23948159]
    // Century and day of the century.
    const uint32_t n1 = 4 * n + 3;
    const uint32_t c = n1 / 146097;                                    // [0, 655]
    const uint32_t n_c = n1 % 146097 / 4;                              // [0, 36524]
    // Year of the century and day of the (March-based) year.
    const uint64_t p2 = uint64_t{2939745} * (4 * n_c + 3);
    const uint32_t z = static_cast<uint32_t>(p2 >> 32);                // [0, 99]
    const uint32_t n_y = static_cast<uint32_t>(p2) / 2939745 / 4;      // [0, 365]
    const uint32_t y = 100 * c + z;                                    // March-based, shifted
    Civil out;
    const uint32_t m = month_day(n_y, out.day);
    const bool january_or_february = n_y >= 306;                       // 306: 1 January
    out.year = static_cast<int32_t>(y + january_or_february) - static_cast<int32_t>(kShiftYears);
    out.month = january_or_february ? m - 12 : m;
    // 1 March is day 60 of a common year, 61 of a leap year.
    out.day_of_year = january_or_february ? n_y - 305 : n_y + 60 + is_leap(y);
    return out;
}

template <class Answer>
double with_civil(double x, Answer answer) {
    int32_t day;
    return place(x, day) ? answer(civil(day)) : kMissing;
}

// Decimal digits of n, right to left into the end of `end`; returns the start.
char *put_digits(char *end, uint64_t n) {
    do {
        *--end = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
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
        char *start = put_digits(digits + sizeof digits, n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
        if (n < 0) *--start = '-';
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
    return with_civil(day, [](const Civil &c) { return double(c.day); });
}

double ordinal_date(double day) {
    return with_civil(day, [](const Civil &c) { return double(c.year * 1000 + int32_t(c.day_of_year)); });
}

double month(double day) {
    return with_civil(day, [](const Civil &c) { return double(c.month); });
}

double quarter(double day) {
    return with_civil(day, [](const Civil &c) { return double((c.month - 1) / 3 + 1); });  // [1, 4]
}

double weekday(double day) {
    int32_t d;
    if (!place(day, d)) return kMissing;
    return double(static_cast<uint32_t>(d + kWeekShift) % 7 + 1);  // [1, 7], Sunday is 1
}

double year(double day) {
    return with_civil(day, [](const Civil &c) { return double(c.year); });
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
    const bool leap = is_leap(static_cast<uint32_t>(y + static_cast<int32_t>(kShiftYears)));
    if (doy < 1 || doy > 365u + leap) {
        *year_out = *month_out = *day_out = kMissing;
        return;
    }
    // Day of the March-based year: January and February belong to the year before.
    const uint32_t first_of_march = 60 + leap;
    const uint32_t n_y = doy >= first_of_march ? doy - first_of_march : doy + 305;  // [0, 365]
    uint32_t d;
    const uint32_t m = month_day(n_y, d);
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
