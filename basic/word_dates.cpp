#include "word_dates.h"

#include "pending.h"

namespace calfmt {

calfmt_status fmt_weekday_date(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_weekday_date_day_first(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_word_date(calfmt_request *request) { return fmt_pending(request); }
calfmt_status fmt_word_date_day_first(calfmt_request *request) { return fmt_pending(request); }

}  // namespace calfmt
