// Dates written in digits: day, month and year in one of three orders, with
// one of five separators or none.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

// Lays out three parts, read left to right, in `width` positions of `field`;
// separator 0 means none. Always returns 0.
int fmt_layout_three_parts(double first, double second, double third, int width, char separator,
                           char *field);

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
