#include "numeric_dates.h"

#include <cstring>

#include "numbers.h"
#include "primitives.h"
#include "request.h"
#include "split_date.h"

namespace calfmt {
namespace {

// Which of year, month and day (indices 0, 1, 2) stands first, second, third.
struct Order {
    int first, second, third;
};
constexpr Order kDayMonthYear{2, 1, 0};
constexpr Order kMonthDayYear{1, 2, 0};
constexpr Order kYearMonthDay{0, 1, 2};

// The text is at most ten characters wide. Parts the host answers oddly (a
// month of three digits) can run further left than that; the work area has
// room for the widest such text, and only its rightmost ten reach the field.
constexpr int kTextWidth = 10;
constexpr int kWorkArea = 16;  // 4 + 1 + 4 + 1 + 4 at most

// Writes one part immediately left of the cursor: two positions (zero-filled
// below 10) up to 99, else four.
void put_part(double part, char *work, int &cursor) {
    const int32_t n = trunc_int(part);
    const int positions = n <= 99 ? 2 : 4;
    cursor -= positions;
    (void)put_int(n, work + cursor, positions);
    if (positions == 2 && n < 10 && n != kNoPart) work[cursor] = '0';
}

void put_separator(char separator, char *work, int &cursor) {
    if (separator != 0) work[--cursor] = separator;
}

calfmt_status render_numeric_date(calfmt_request *request, Order order, char separator) {
    // Widths reach 10 with a separator and 8 without; the year has four
    // digits only at the widest width.
    const int32_t four_digit_width = separator != 0 ? 10 : 8;
    calfmt_status status;
    if (!begin_render(request, {2, four_digit_width, four_digit_width - 1}, status)) return status;

    double parts[3];  // year, month, day
    (void)fmt_split_date(&parts[0], &parts[1], &parts[2], *request->value);
    if (request->width < four_digit_width) parts[0] = two_digit_year(trunc_int(parts[0]));
    fmt_layout_three_parts(parts[order.first], parts[order.second], parts[order.third],
                           request->width, separator, request->field);
    return ST_OK;
}

}  // namespace

int fmt_layout_three_parts(double first, double second, double third, int width, char separator,
                           char *field) {
    char work[kWorkArea];
    std::memset(work, ' ', sizeof work);
    int cursor = kWorkArea;
    // The third part appears from width 6, the second from width 4; the
    // separators only at width 5 (between the first two) and from width 8.
    if (width > 5) {
        put_part(third, work, cursor);
        if (width >= 8) put_separator(separator, work, cursor);
    }
    if (width > 3) {
        put_part(second, work, cursor);
        if (width == 5 || width >= 8) put_separator(separator, work, cursor);
    }
    put_part(first, work, cursor);

    if (width <= 0) return 0;
    const int shown = width < kTextWidth ? width : kTextWidth;
    std::memset(field, ' ', static_cast<size_t>(width - shown));
    std::memcpy(field + (width - shown), work + (kWorkArea - shown), static_cast<size_t>(shown));
    return 0;
}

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
