/*
 * Generates eighteen numeric date routines, three part orders times six separators, from macros
 * over one inlined renderer. Each routine checks the request against bounds derived from its
 * separator, splits the day value into year, month and day, and hands them to the shared layout
 * with its order and separator.
 */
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
    // Widths run from 2 up to the full width, and decimals up to one less: a slash gives {2, 10,
    // 9}, no separator {2, 8, 7}.
    if (!begin_render(request, {2, full_width, full_width - 1}, status)) return status;
    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, *request->value);
    lay_out_date(request->field, request->width, year, month, day, order, separator);
    return ST_OK;
}

}  // namespace

#define CALFMT_NUMERIC_DATE(name, order, separator) \
    calfmt_status name(calfmt_request *request) { return render_numeric_date(request, order, separator); }

// Each part order comes with the same six separators: `prefix`_slash,
// _blank, _colon, _dash, _plain (none) and _dot.
#define CALFMT_NUMERIC_DATES(prefix, order)       \
    CALFMT_NUMERIC_DATE(prefix##_slash, order, '/') \
    CALFMT_NUMERIC_DATE(prefix##_blank, order, ' ') \
    CALFMT_NUMERIC_DATE(prefix##_colon, order, ':') \
    CALFMT_NUMERIC_DATE(prefix##_dash, order, '-')  \
    CALFMT_NUMERIC_DATE(prefix##_plain, order, 0)   \
    CALFMT_NUMERIC_DATE(prefix##_dot, order, '.')

CALFMT_NUMERIC_DATES(fmt_day_month_year, kDayMonthYear)
CALFMT_NUMERIC_DATES(fmt_month_day_year, kMonthDayYear)
CALFMT_NUMERIC_DATES(fmt_year_month_day, kYearMonthDay)

#undef CALFMT_NUMERIC_DATES
#undef CALFMT_NUMERIC_DATE

}  // namespace calfmt
