// Calendar arithmetic that every layer shares: the length of a day and the
// conversion between day numbers and civil dates of the proleptic Gregorian
// calendar. Day numbers count days since 1 January 1960 (day 0), as the
// modules, the host and calfmt do.
//
// Days to civil is Neri and Schneider's ("Euclidean affine functions and
// their application to calendar algorithms", 2022): a handful of
// multiplications and shifts, no loop, no table, no division by a variable.
// It places the days of years -32767..32767 (the years std::chrono::year
// holds); the modules only ever ask about days -138061..6589335
// (1582-01-01..20000-12-26), well inside.
#pragma once

#include <cmath>
#include <cstdint>

namespace calfmt {

inline constexpr int64_t kSecondsPerDay = 86400;

// The years days-to-civil places, and their first and last day numbers.
inline constexpr int32_t kCivilFirstYear = -32767;
inline constexpr int32_t kCivilLastYear = 32767;
inline constexpr int32_t kCivilFirstDay = -12683775;  // -32767-01-01
inline constexpr int32_t kCivilLastDay = 11252390;    // 32767-12-31

// The day number of 1 January 1970, where Unix time counts from.
inline constexpr int32_t kUnixEpochDay = 3653;

// a / b rounded toward minus infinity (b not zero): a count of ticks before
// an epoch belongs to the day, or second, that began before it. Any integer
// type (a 128-bit one for products that pass 64 bits); no branch.
template <typename T>
constexpr T floor_div(T a, T b) {
    return a / b - static_cast<T>((a % b != 0) & ((a < 0) != (b < 0)));
}
static_assert(floor_div<int64_t>(-1, 86400) == -1 && floor_div<int64_t>(86400, 86400) == 1 &&
              floor_div<int64_t>(0, 86400) == 0 && floor_div<int64_t>(-86400, 86400) == -1);

struct CivilDate {
    int32_t year;          // [-32767, 32767]
    uint32_t month;        // [1, 12]
    uint32_t day;          // [1, 31]
    uint32_t day_of_year;  // [1, 366]
};

namespace civil_detail {

// The algorithm counts days from 1 March of a year divisible by 400, so that
// every day it meets is non-negative: 82 cycles of 400 years before year 0.
inline constexpr uint32_t kShiftCycles = 82;
inline constexpr uint32_t kShiftYears = 400 * kShiftCycles;                              // 32800
inline constexpr uint32_t kDaysFromMarch0To1960 = 715815;                               // 0000-03-01 .. 1960-01-01
inline constexpr int32_t kShiftDays = int32_t(kDaysFromMarch0To1960 + 146097 * kShiftCycles);  // 12695769
static_assert(kCivilFirstDay + kShiftDays > 0);

// Leap year of a year of the shifted count (same answer as the civil year: the
// shift is a multiple of 400). For a year of a century: divisible by 400 iff by 16.
constexpr bool is_leap_shifted(uint32_t y) { return y % 100 != 0 ? y % 4 == 0 : y % 16 == 0; }

}  // namespace civil_detail

// Leap year of a year in [-32800, 2^32 - 32801).
constexpr bool is_leap_year(int32_t year) {
    return civil_detail::is_leap_shifted(static_cast<uint32_t>(year + int32_t(civil_detail::kShiftYears)));
}

// The days of a month (1..12) of a year of the proleptic Gregorian calendar.
inline constexpr uint8_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr uint32_t days_in_month(int32_t year, uint32_t month) {
    return month == 2 && is_leap_year(year) ? 29u : kDaysInMonth[month - 1];
}
static_assert(days_in_month(2024, 2) == 29 && days_in_month(1900, 2) == 28 && days_in_month(2000, 2) == 29 &&
              days_in_month(19999, 12) == 31 && days_in_month(2023, 4) == 30);

// Month and day of day `n_y` of a March-based year: [0, 365], 1 March is 0.
// Returns the March-based month, 3..14 (13 and 14: January and February).
[[gnu::always_inline]] constexpr uint32_t march_month_day(uint32_t n_y, uint32_t &day) {
    const uint32_t n3 = 2141 * n_y + 197913;  // [197913, 979378]
    day = (n3 & 0xFFFF) / 2141 + 1;            // [1, 31]
    return n3 >> 16;                           // [3, 14]
}

// The civil date of day number `day`, in [kCivilFirstDay, kCivilLastDay]
// (the caller's promise).
[[gnu::always_inline]] constexpr CivilDate civil_from_days(int32_t day) {
    using namespace civil_detail;
    const uint32_t n = static_cast<uint32_t>(day + kShiftDays);       // [11994, 23948159]
    // Century and day of the century.
    const uint32_t n1 = 4 * n + 3;                                     // [47979, 95792639]
    const uint32_t c = n1 / 146097;                                    // [0, 655]
    const uint32_t n_c = n1 % 146097 / 4;                              // [0, 36524]
    // Year of the century and day of the (March-based) year.
    const uint64_t p2 = uint64_t{2939745} * (4 * n_c + 3);             // [8819235, 429493804755]
    const uint32_t z = static_cast<uint32_t>(p2 >> 32);                // [0, 99]
    const uint32_t n_y = static_cast<uint32_t>(p2) / 2939745 / 4;      // [0, 365]
    const uint32_t y = 100 * c + z;                                    // March-based, shifted: [0, 65599]
    CivilDate out{};
    const uint32_t m = march_month_day(n_y, out.day);                  // [3, 14]
    const bool january_or_february = n_y >= 306;                       // 306: 1 January
    out.year = static_cast<int32_t>(y + january_or_february) - static_cast<int32_t>(kShiftYears);  // [-32767, 32767]
    out.month = january_or_february ? m - 12 : m;                      // [1, 12]
    // 1 March is day 60 of a common year, 61 of a leap year.
    out.day_of_year = january_or_february ? n_y - 305 : n_y + 60 + is_leap_shifted(y);  // [1, 366]
    return out;
}

// The day number of a civil date (month 1..12, day 1..31), any year a
// 64-bit count of days holds.
constexpr int64_t days_from_civil(int64_t year, uint32_t month, uint32_t day) {
    const int64_t y = year - (month <= 2);                                     // March-based year
    const int64_t era = (y >= 0 ? y : y - 399) / 400;                          // 400-year eras, floored
    const auto yoe = static_cast<uint32_t>(y - era * 400);                     // [0, 399]
    const uint32_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // [0, 365]
    const uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                // [0, 146096]
    return era * 146097 + doe - 719468 + kUnixEpochDay;  // 719468: 0000-03-01 .. 1970-01-01
}

static_assert(days_from_civil(1960, 1, 1) == 0 && days_from_civil(1970, 1, 1) == kUnixEpochDay &&
              days_from_civil(2024, 3, 7) == 23442);
static_assert(days_from_civil(kCivilFirstYear, 1, 1) == kCivilFirstDay &&
              days_from_civil(kCivilLastYear, 12, 31) == kCivilLastDay);
static_assert(civil_from_days(0).year == 1960 && civil_from_days(0).month == 1 && civil_from_days(0).day == 1);
static_assert(civil_from_days(23442).year == 2024 && civil_from_days(23442).month == 3 &&
              civil_from_days(23442).day == 7 && civil_from_days(23442).day_of_year == 67);
static_assert(civil_from_days(kCivilFirstDay).year == kCivilFirstYear && civil_from_days(kCivilFirstDay).day_of_year == 1);
static_assert(civil_from_days(kCivilLastDay).year == kCivilLastYear && civil_from_days(kCivilLastDay).day == 31 &&
              civil_from_days(kCivilLastDay).day_of_year == 365);

// Seconds since 1960 of `seconds` (in [0, 86400)) into day `day`, kept
// inside that day as floor(x / 86400) sees it: near a day's end the sum may
// round up to the next midnight, and a timestamp would show the next day.
inline double seconds_in_day(double day, double seconds) {
    constexpr double kDay = static_cast<double>(kSecondsPerDay);
    double value = day * kDay + seconds;
    while (std::floor(value / kDay) > day) value = std::nextafter(value, -HUGE_VAL);
    return value;
}

}  // namespace calfmt
