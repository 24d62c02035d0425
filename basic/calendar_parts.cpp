#include "calendar_parts.h"

#include "pending.h"

namespace calfmt {

calfmt_status fmt_day_of_month(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_ordinal_date(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_day_of_year(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_month_number(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_weekday_number(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_number(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_q(calfmt_request *request) { return fmt_pending(request); }

}  // namespace calfmt
