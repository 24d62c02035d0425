#include "part_names.h"

#include "pending.h"

namespace calfmt {

calfmt_status fmt_weekday_name(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_month_name(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_quarter_number(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_quarter_roman(calfmt_request *request) { return fmt_pending(request); }

}  // namespace calfmt
