#include "layouts/month_abbrev.h"

#include <cstring>

#include "core/bytes.h"
#include "core/decimal.h"
#include "frame/host_services.h"
#include "frame/numbers.h"
#include "frame/primitives.h"
#include "frame/request.h"
#include "layouts/split_date.h"

namespace calfmt {
namespace {

constexpr Bounds kMonthYearBounds{5, 7, 6};
constexpr Bounds kDayMonthYearBounds{5, 11, 8};

// Both layouts are built for a range of widths. Outside it (a request that
// was not validated) the text of the nearest width in range is shown: cut at
// the right below the range, with blanks in front above it.
int32_t clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

calfmt_status fmt_month_abbrev_year(calfmt_request *request) {
    const LocaleTable table = host_locale_table();
    calfmt_status status;
    if (!begin_render(request, kMonthYearBounds, status)) return status;

    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, *request->value);

    // Width 6 is width 5 behind one blank; width 7 has the four-digit year.
    const int32_t layout = clamp(request->width, kMonthYearBounds.min_width, kMonthYearBounds.max_width);
    // At a width in range the text is the field: written straight into it.
    char buffer[7];
    char *const text = layout == request->width ? request->field : buffer;
    char *cursor = text;
    if (layout == 6) *cursor++ = ' ';
    put_month_abbrev(table, month, cursor, ' ');
    cursor += kAbbrevLength;
    const int32_t y = trunc_int(year);
    const int32_t year_positions = layout == 7 ? 4 : 2;
    put_decimal(cursor, year_positions, layout == 7 ? y : two_digit_year(y));
    if (*cursor == ' ') *cursor = '0';
    if (text == buffer) copy_right(text, layout, request->field, request->width);
    return ST_OK;
}

calfmt_status fmt_day_month_abbrev_year(calfmt_request *request) {
    const calfmt_status bounds = validate_bounds(*request, kDayMonthYearBounds);
    if (bounds != ST_OK) return bounds;
    double value = *request->value;
    request->output_length = request->width;
    if (!in_day_range(value)) {
        const ValueCheck check = common_value_check(request);
        if (check != ValueCheck::in_range) return status_of(check);
    }

    const int32_t day = trunc_int(host_calendar(CALFMT_CAL_DAY_OF_MONTH, value));

    // Widths 6, 8 and 10 are 5, 7 and 9 behind one blank. Below 5 the text
    // of width 5 is cut; above 11 the text of width 11 gets blanks in front.
    const int32_t layout = clamp(request->width, 1, kDayMonthYearBounds.max_width);
    // Widths 2 to 11 show the whole text: it is written straight into the field.
    char buffer[11];
    char *const text = layout == request->width && layout >= 2 ? request->field : buffer;
    char *cursor = text;
    int32_t r = layout;
    if (r == 6 || r == 8 || r == 10) {
        *cursor++ = ' ';
        --r;
    }
    // A day the host cannot give as 0..99 shows "**".
    put_decimal(cursor, 2, day, 2);
    cursor += 2;

    char month_year[8];
    calfmt_request nested = nested_request(r >= 9 ? 7 : 5, request->decimals, &value, month_year);
    (void)fmt_month_abbrev_year(&nested);
    if (r == 11) {
        // dd-MMM-yyyy: the only width with separators.
        *cursor++ = '-';
        std::memcpy(cursor, month_year, kAbbrevLength);
        cursor += kAbbrevLength;
        *cursor++ = '-';
        std::memcpy(cursor, month_year + kAbbrevLength, 4);
    } else if (r > 2) {
        move_bytes(cursor, month_year, static_cast<size_t>(r - 2));
    }
    if (text == buffer) copy_right(text, layout < 2 ? 2 : layout, request->field, request->width);
    return ST_OK;
}

}  // namespace calfmt
