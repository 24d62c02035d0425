// Slot 52: the year followed by the month abbreviation, with a range test
// and a date check of its own.
#include <cstdint>

#include "host_services.h"
#include "month_year_quarter.h"
#include "numbers.h"
#include "period_text.h"
#include "primitives.h"
#include "request.h"
#include "split_date.h"

namespace calfmt {
namespace {

constexpr Bounds kBounds{5, 32, 31};
constexpr int32_t kAbbrevLength = 3;
// Both ends belong to the range: the last day's fraction does not.
constexpr double kFirstDay = -138061.0;
constexpr double kLastDay = 6589335.0;
// From this width the year is shown in full.
constexpr int32_t kFullYearWidth = 7;

// Year numbers below 100 stand for the years of the 1900s in the full form.
int32_t full_year(int32_t year) { return year != kNoPart && year < 100 ? 1900 + year : year; }

// The first three characters of the month's item as stored; a shorter item
// is padded with blanks, and a month without an item (outside 1..12, or no
// table) shows asterisks.
void put_abbrev(LocaleTable table, double month, char *at) {
    const LocaleText abbrev = locale_entry(table, CALFMT_ITEM_MONTH_ABBREV, trunc_int(month), 12);
    if (abbrev.chars == nullptr) {
        fill(at, kAbbrevLength, '*');
        return;
    }
    copy_padded(abbrev.chars, abbrev.length < kAbbrevLength ? abbrev.length : kAbbrevLength, at, kAbbrevLength);
}

// The writer gets the request as it came, decimals included, over a blank field.
void write_missing(calfmt_request *request) {
    fill(request->field, request->width, ' ');
    (void)host_write_missing(request);
}

}  // namespace

calfmt_status fmt_year_month_abbrev(calfmt_request *request) {
    const LocaleTable table = host_locale_table();  // looked up at every call, before the bounds
    const calfmt_status bounds = check_bounds(*request, kBounds);
    if (bounds != ST_OK) return bounds;

    const double value = *request->value;
    if (is_missing(value)) {
        write_missing(request);
        return ST_OK;
    }
    if (value < kFirstDay || value > kLastDay) {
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
    lay_out_within(request->field, width, 2 + kAbbrevLength, [&](char *out, int32_t w) {
        put_two_digits_at_least(shown, out, w - kAbbrevLength);
        put_abbrev(table, month, out + (w - kAbbrevLength));
    });
    request->output_length = width;
    return ST_OK;
}

}  // namespace calfmt
