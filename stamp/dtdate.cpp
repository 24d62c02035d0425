#include "dtdate.h"

#include "month_abbrev.h"
#include "timestamp.h"

namespace calfmt {

// The day number stands in the host's own value while the layout runs, and
// the seconds go back whatever the layout returns.
calfmt_status fmt_dtdate(calfmt_request *request) {
    calfmt_status status;
    if (!begin_timestamp(request, kDtdateFormat.bounds, status)) return status;
    double *const value = request->value;
    const double seconds = *value;
    *value = day_number(seconds);
    status = fmt_day_month_abbrev_year(request);
    *value = seconds;
    return status;
}

}  // namespace calfmt
