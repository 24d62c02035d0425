#include "dtwkdatx.h"

#include "timestamp.h"
#include "weekday_date.h"

namespace calfmt {

// The layout reads the day through the request's value pointer, so the
// pointer is aimed at a day number of this call's own and put back whatever
// the layout returns; the host's value is never written. The texts come
// straight from the host's service: the layout holds whatever a texts source
// writes to its buffers.
calfmt_status fmt_dtwkdatx(calfmt_request *request) {
    calfmt_status status;
    if (!begin_timestamp(request, kDtwkdatxFormat.bounds, status)) return status;
    double *const seconds = request->value;
    double day = day_number(*seconds);
    request->value = &day;
    status = weekday_date_day_first_layout(request, host_date_part_texts);
    request->value = seconds;
    return status;
}

}  // namespace calfmt
