// The days the formats show: 1 January 1582 to 26 December 20000, the last
// day whose text still fits every layout. The modules check a value against
// them, the parser keeps only readings inside them, the tools and tests
// choose their days from them.
#pragma once

#include <cstdint>

#include "core/civil.h"

namespace calfmt {

inline constexpr int32_t kCalendarFirstYear = 1582;
inline constexpr int32_t kCalendarLastYear = 20000;
// Day numbers (day 0 is 1 January 1960) of the first and the last day shown.
inline constexpr int32_t kCalendarFirstDayNumber = -138061;  // 1582-01-01
inline constexpr int32_t kCalendarLastDayNumber = 6589335;   // 20000-12-26
static_assert(days_from_civil(kCalendarFirstYear, 1, 1) == kCalendarFirstDayNumber &&
              days_from_civil(kCalendarLastYear, 12, 26) == kCalendarLastDayNumber);

// The same as values: a day value x is shown when first <= x < end (the last
// day's fractions included).
inline constexpr double kCalendarFirstDay = kCalendarFirstDayNumber;
inline constexpr double kCalendarEndDay = kCalendarLastDayNumber + 1.0;

// A whole day number the formats show.
constexpr bool in_calendar(int64_t day) { return day >= kCalendarFirstDayNumber && day <= kCalendarLastDayNumber; }

}  // namespace calfmt
