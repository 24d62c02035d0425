// The eras of the Japanese calendar the era date shows: Meiji, Taisho,
// Showa, Heisei and Reiwa, in order. An era's year 1 is the calendar year it
// begins in, and its first day begins its first month and year (a text that
// shows the era's first year or month names that day, not the 1st).
#pragma once

#include <cstdint>

#include "core/civil.h"

namespace calfmt {

struct Era {
    char initial;       // as the era date shows it: upper case
    int32_t first_year;  // the calendar year that is the era's year 1
    int32_t first_month, first_dom;
    int32_t first_day;   // day number of the era's first day
};

constexpr Era era_from(char initial, int32_t year, int32_t month, int32_t day) {
    return {initial, year, month, day,
            static_cast<int32_t>(days_from_civil(year, static_cast<uint32_t>(month), static_cast<uint32_t>(day)))};
}

inline constexpr Era kEras[] = {
    era_from('M', 1868, 4, 6), era_from('T', 1912, 7, 30), era_from('S', 1926, 12, 25),
    era_from('H', 1989, 1, 8), era_from('R', 2019, 5, 1),
};
static_assert(kEras[0].first_day == -33506 && kEras[1].first_day == -17321 && kEras[2].first_day == -12060 &&
              kEras[3].first_day == 10600 && kEras[4].first_day == 21670);

}  // namespace calfmt
