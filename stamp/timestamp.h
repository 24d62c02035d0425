// What the two timestamp formats share: turning seconds into a day number,
// and the opening they make before a date layout gets the day.
#pragma once

#include <calfmt/calfmt.h>

#include <cmath>

#include "civil.h"
#include "host_services.h"
#include "request.h"

namespace calfmt {

// Divided in double precision, then floored: a negative timestamp belongs to
// the day before for any part of a day (-1 second is day -1).
inline double day_number(double seconds) { return std::floor(seconds / static_cast<double>(kSecondsPerDay)); }

// Bounds when the request asks for validation, then the missing test on the
// seconds themselves, before any division: the host's writer gets the
// request as it came (decimals included) and its status is the routine's.
// True when the routine goes on to render.
inline bool begin_timestamp(calfmt_request *request, Bounds bounds, calfmt_status &status) {
    status = check_bounds(*request, bounds);
    if (status != ST_OK) return false;
    if (is_missing(*request->value)) {
        status = host_write_missing(request);
        return false;
    }
    return true;
}

}  // namespace calfmt
