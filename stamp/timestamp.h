// What the two timestamp formats share: turning seconds into a day number
// and handing the day to a date layout.
#pragma once

#include <calfmt/calfmt.h>

#include <cmath>

#include "core/civil.h"
#include "frame/host_services.h"
#include "frame/request.h"

namespace calfmt {

// Divided in double precision, then floored: a negative timestamp belongs to
// the day before for any part of a day (-1 second is day -1).
inline double day_number(double seconds) { return std::floor(seconds / static_cast<double>(kSecondsPerDay)); }

// A timestamp routine: bounds, then the missing test on the seconds
// themselves, before any division (begin_missing_to_host), then `layout`, a
// date layout of the day value the request points at, on the seconds' day.
// The pointer is aimed at a day number of this call's own and put back
// whatever the layout returns: the host's value is never written.
template <typename Layout>
[[gnu::always_inline]] inline calfmt_status render_timestamp_day(calfmt_request *request, Bounds bounds, Layout layout) {
    calfmt_status status;
    if (!begin_missing_to_host(request, bounds, status)) return status;
    double *const seconds = request->value;
    double day = day_number(*seconds);
    request->value = &day;
    status = layout(request);
    request->value = seconds;
    return status;
}

}  // namespace calfmt
