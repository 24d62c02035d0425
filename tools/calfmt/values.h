// Reading the values calfmt is given: ISO dates and date-times, bare numbers,
// and "." or an empty text for a missing value. Hand-written and allocation
// free: batch mode reads millions of them.
#pragma once

#include <string_view>

#include "format_catalog.h"

namespace calfmt::cli {

// How a value text is read. `automatic`: an ISO date or date-time, or a
// number in the format's own unit (days, or seconds for a timestamp format).
// `day_numbers`: an ISO date or date-time, or a number of days whatever the
// format's unit (one value shown in every format).
enum class InputKind { automatic, days, seconds, iso, day_numbers };

// Days from 1 January 1960 of a proleptic Gregorian date (month 1..12, day 1..31).
constexpr long long days_from_civil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);            // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
    return era * 146097 + doe - 719468 + 3653;  // 1970-01-01 is day 3653
}
static_assert(days_from_civil(1960, 1, 1) == 0 && days_from_civil(2024, 3, 7) == 23442);

// The value that `text` stands for in `unit`, blanks around it ignored.
// False when the text is not a value of the kind asked for; a missing value
// ("." or nothing) gives a NaN.
bool parse_value(std::string_view text, InputKind kind, host::ValueUnit unit, double &value);

// What a text that `parse_value` refused should have been, for messages.
const char *expected_value(InputKind kind);

}  // namespace calfmt::cli
