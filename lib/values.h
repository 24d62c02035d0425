// Reading the values calfmt is given: ISO dates and date-times, bare numbers,
// and "." or an empty text for a missing value. Hand-written and allocation
// free: batch mode reads millions of them.
#pragma once

#include <string_view>

#include "civil.h"  // days_from_civil: the day number of an ISO date
#include "format_catalog.h"

namespace calfmt::cli {

// How a value text is read. `automatic`: an ISO date or date-time, or a
// number in the format's own unit (days, or seconds for a timestamp format).
// `day_numbers`: an ISO date or date-time, or a number of days whatever the
// format's unit (one value shown in every format).
enum class InputKind { automatic, days, seconds, iso, day_numbers };

// The value that `text` stands for in `unit`, blanks around it ignored.
// False when the text is not a value of the kind asked for; a missing value
// ("." or nothing) gives a NaN.
bool parse_value(std::string_view text, InputKind kind, host::ValueUnit unit, double &value);

// What a text that `parse_value` refused should have been, for messages.
const char *expected_value(InputKind kind);

}  // namespace calfmt::cli
