// One calendar part by name or numeral: weekday and month names from the host's texts, the quarter as a digit or in Roman numerals.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

calfmt_status fmt_weekday_name(calfmt_request *request);
calfmt_status fmt_month_name(calfmt_request *request);
calfmt_status fmt_quarter_number(calfmt_request *request);
calfmt_status fmt_quarter_roman(calfmt_request *request);

}  // namespace calfmt
