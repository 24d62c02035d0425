// Dates written in digits: day, month and year in one of three orders, with
// one of five separators or none.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

calfmt_status fmt_day_month_year_slash(calfmt_request *request);
calfmt_status fmt_day_month_year_blank(calfmt_request *request);
calfmt_status fmt_day_month_year_colon(calfmt_request *request);
calfmt_status fmt_day_month_year_dash(calfmt_request *request);
calfmt_status fmt_day_month_year_plain(calfmt_request *request);
calfmt_status fmt_day_month_year_dot(calfmt_request *request);
calfmt_status fmt_month_day_year_slash(calfmt_request *request);
calfmt_status fmt_month_day_year_blank(calfmt_request *request);
calfmt_status fmt_month_day_year_colon(calfmt_request *request);
calfmt_status fmt_month_day_year_dash(calfmt_request *request);
calfmt_status fmt_month_day_year_plain(calfmt_request *request);
calfmt_status fmt_month_day_year_dot(calfmt_request *request);
calfmt_status fmt_year_month_day_dash(calfmt_request *request);
calfmt_status fmt_year_month_day_blank(calfmt_request *request);
calfmt_status fmt_year_month_day_colon(calfmt_request *request);
calfmt_status fmt_year_month_day_plain(calfmt_request *request);
calfmt_status fmt_year_month_day_dot(calfmt_request *request);
calfmt_status fmt_year_month_day_slash(calfmt_request *request);

}  // namespace calfmt
