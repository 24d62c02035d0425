#include "month_year_quarter.h"

#include "pending.h"

namespace calfmt {

calfmt_status fmt_month_year_m(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_month_year_colon(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_month_year_dash(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_month_year_plain(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_month_year_dot(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_month_year_slash(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_month_m(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_month_colon(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_month_dash(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_month_plain(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_month_dot(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_month_slash(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_month_abbrev(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_colon(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_dash(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_plain(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_dot(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_slash(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_roman_q(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_roman_colon(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_roman_dash(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_roman_plain(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_roman_dot(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_year_quarter_roman_slash(calfmt_request *request) { return fmt_pending(request); }

}  // namespace calfmt
