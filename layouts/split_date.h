// Year, month and day of a day value, through the host's calendar services.
// Shared by calbasic and both timestamp modules; inline, so a routine that
// does not look at the answer pays for no test of it.
#pragma once

#include <cmath>

#include "frame/host_services.h"
#include "frame/request.h"

namespace calfmt {

// 1 when all three parts were produced, -1 otherwise (missing value, missing
// ordinal date, or a missing part). The parts are NaN when not produced.
inline int fmt_split_date(double *year, double *month, double *day, double value) {
    // Routines lay the parts out without testing the result; a part that was
    // not produced must then read as missing rather than as stack garbage.
    *year = *month = *day = NAN;
    if (is_missing(value)) return -1;
    const double ordinal = host_calendar(CALFMT_CAL_ORDINAL, value);
    if (is_missing(ordinal)) return -1;
    host_split(year, month, day, ordinal);
    if (is_missing(*year) || is_missing(*month) || is_missing(*day)) return -1;
    return 1;
}

}  // namespace calfmt
