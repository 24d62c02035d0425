// Slot 52: the year followed by the month abbreviation, with a range test
// and a date check of its own.
#include <cstdint>

#include "core/decimal.h"
#include "frame/host_services.h"
#include "layouts/month_abbrev.h"
#include "basic/routines.h"
#include "frame/numbers.h"
#include "basic/period_text.h"
#include "frame/request.h"
#include "layouts/split_date.h"

namespace calfmt {
namespace {

constexpr Bounds kBounds{5, 32, 31};
// Both ends belong to the range: the last day's fraction does not.
constexpr double kLastDay = kCalendarEndDay - 1;
// From this width the year is shown in full.
constexpr int32_t kFullYearWidth = 7;

// Year numbers below 100 stand for the years of the 1900s in the full form.
int32_t full_year(int32_t year) { return year != kNoPart && year < 100 ? 1900 + year : year; }

// The writer gets the request as it came, decimals included, over a blank field.
void write_missing(calfmt_request *request) {
    fill(request->field, request->width, ' ');
    (void)host_write_missing(request);
}

}  // namespace

calfmt_status fmt_year_month_abbrev(calfmt_request *request) {
    const LocaleTable table = host_locale_table();  // looked up at every call, before the bounds
    const calfmt_status bounds = validate_bounds(*request, kBounds);
    if (bounds != ST_OK) return bounds;

    const double value = *request->value;
    if (is_missing(value)) {
        write_missing(request);
        return ST_OK;
    }
    if (value < kCalendarFirstDay || value > kLastDay) {
        fill(request->field, request->width, '*');
        return ST_INVALID_DATE;  // the output length stays unwritten
    }
    double year, month, day;
    if (fmt_split_date(&year, &month, &day, value) != 1 || !(year > 0) || !(month > 0) || !(day > 0)) {
        write_missing(request);
        return ST_INVALID_DATE;
    }

    const int32_t width = request->width;
    const int32_t y = trunc_int(year);
    const int32_t shown = width < kFullYearWidth ? two_digit_year(y) : full_year(y);
    lay_out_within(request->field, width, 2 + kAbbrevLength, [&](char *out, int32_t w) __attribute__((always_inline)) {
        (void)put_decimal(out, w - kAbbrevLength, shown, zero_filled_digits(shown, w - kAbbrevLength, 2));
        put_month_abbrev(table, month, out + (w - kAbbrevLength), '*');
    });
    request->output_length = width;
    return ST_OK;
}

}  // namespace calfmt
