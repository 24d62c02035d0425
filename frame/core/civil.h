// Calendar arithmetic that every layer shares: the length of a day and the
// conversion between day counts and civil dates (proleptic Gregorian).
#pragma once

#include <cstdint>

namespace calfmt {

inline constexpr int64_t kSecondsPerDay = 86400;

// Civil date of a count of days since 1970-01-01 (proleptic Gregorian).
struct CivilDate {
    int64_t year;
    unsigned month;  // [1, 12]
    unsigned day;    // [1, 31]
};

constexpr CivilDate civil_from_days(int64_t z) {
    z += 719468;                                            // days since 0000-03-01
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097; // 400-year eras
    const auto doe = static_cast<unsigned>(z - era * 146097);                  // [0, 146096]
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);              // [0, 365]
    const unsigned mp = (5 * doy + 2) / 153;                                   // [0, 11], March first
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;                           // [1, 31]
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;                              // [1, 12]
    return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

}  // namespace calfmt
