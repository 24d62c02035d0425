#include "split_date.h"

#include <cmath>

#include "host_services.h"
#include "request.h"

namespace calfmt {

int fmt_split_date(double *year, double *month, double *day, double value) {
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
