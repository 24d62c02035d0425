// Reading a value from text as the calfmt tool reads it: an ISO date
// (yyyy-mm-dd, or a five-digit year) with an optional time of day
// ("T" or a blank, hh:mm[:ss[.fff]], an optional "Z"), or a number in the
// format's unit; blanks around it are ignored, and "." or nothing is a
// missing value (NaN).
#pragma once

#include <calfmt/libcalfmt.h>

#include <cstddef>
#include <cstdint>

namespace calfmt::python {

// Days from 1960-01-01 to the civil date y-m-d (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d);

// Seconds since 1960 of `seconds` (in [0, 86400)) into day `day`, kept
// inside that day as floor(x / 86400) sees it: near a day's end the sum may
// round up to the next midnight, and a timestamp format would show the next
// day.
double seconds_in_day(double day, double seconds);

// False when the text is no value; `value` is then left alone.
bool read_text_value(const char *text, size_t size, calfmt_unit unit, double &value);

}  // namespace calfmt::python
