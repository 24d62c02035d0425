// One calendar part of a day value as a number: day of month, day of year, ordinal date, month, weekday, year, year and quarter.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

calfmt_status fmt_day_of_month(calfmt_request *request);
calfmt_status fmt_ordinal_date(calfmt_request *request);
calfmt_status fmt_day_of_year(calfmt_request *request);
calfmt_status fmt_month_number(calfmt_request *request);
calfmt_status fmt_weekday_number(calfmt_request *request);
calfmt_status fmt_year_number(calfmt_request *request);
calfmt_status fmt_year_quarter_q(calfmt_request *request);

}  // namespace calfmt
