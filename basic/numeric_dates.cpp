#include "basic/routines.h"

#include "basic/numeric_date_layout.h"
#include "frame/request.h"
#include "layouts/split_date.h"

namespace calfmt {
namespace {

[[gnu::always_inline]] inline calfmt_status render_numeric_date(calfmt_request *request, DateOrder order,
                                                                char separator) {
    const int32_t full_width = full_date_width(separator);
    calfmt_status status;
    if (!begin_render(request, {2, full_width, full_width - 1}, status)) return status;
    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, *request->value);
    lay_out_date(request->field, request->width, year, month, day, order, separator);
    return ST_OK;
}

}  // namespace

#define CALFMT_NUMERIC_DATE(name, order, separator) \
    calfmt_status name(calfmt_request *request) { return render_numeric_date(request, order, separator); }

CALFMT_NUMERIC_DATE(fmt_day_month_year_slash, kDayMonthYear, '/')
CALFMT_NUMERIC_DATE(fmt_day_month_year_blank, kDayMonthYear, ' ')
CALFMT_NUMERIC_DATE(fmt_day_month_year_colon, kDayMonthYear, ':')
CALFMT_NUMERIC_DATE(fmt_day_month_year_dash, kDayMonthYear, '-')
CALFMT_NUMERIC_DATE(fmt_day_month_year_plain, kDayMonthYear, 0)
CALFMT_NUMERIC_DATE(fmt_day_month_year_dot, kDayMonthYear, '.')
CALFMT_NUMERIC_DATE(fmt_month_day_year_slash, kMonthDayYear, '/')
CALFMT_NUMERIC_DATE(fmt_month_day_year_blank, kMonthDayYear, ' ')
CALFMT_NUMERIC_DATE(fmt_month_day_year_colon, kMonthDayYear, ':')
CALFMT_NUMERIC_DATE(fmt_month_day_year_dash, kMonthDayYear, '-')
CALFMT_NUMERIC_DATE(fmt_month_day_year_plain, kMonthDayYear, 0)
CALFMT_NUMERIC_DATE(fmt_month_day_year_dot, kMonthDayYear, '.')
CALFMT_NUMERIC_DATE(fmt_year_month_day_dash, kYearMonthDay, '-')
CALFMT_NUMERIC_DATE(fmt_year_month_day_blank, kYearMonthDay, ' ')
CALFMT_NUMERIC_DATE(fmt_year_month_day_colon, kYearMonthDay, ':')
CALFMT_NUMERIC_DATE(fmt_year_month_day_plain, kYearMonthDay, 0)
CALFMT_NUMERIC_DATE(fmt_year_month_day_dot, kYearMonthDay, '.')
CALFMT_NUMERIC_DATE(fmt_year_month_day_slash, kYearMonthDay, '/')

#undef CALFMT_NUMERIC_DATE

}  // namespace calfmt
