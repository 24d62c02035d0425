/*
 * Renders DTDATE: the seconds' day through the day-month-abbreviation-year layout, within DTDATE's
 * width bounds.
 */
#include "stamp/dtdate.h"

#include "layouts/month_abbrev.h"
#include "stamp/timestamp.h"

namespace calfmt {

calfmt_status fmt_dtdate(calfmt_request *request) {
    return render_timestamp_day(request, kDtdateFormat.bounds, fmt_day_month_abbrev_year);
}

}  // namespace calfmt
