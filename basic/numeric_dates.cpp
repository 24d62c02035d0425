#include "numeric_dates.h"

#include <cstring>

#include "bytes.h"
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

// A part the host answered oddly (negative, or beyond four digits): the
// primitive's sign or asterisks, "0" in front of a two-position part below
// 10. Returns the new cursor.
[[gnu::noinline]] int put_odd_part(int32_t n, char *work, int cursor) {
    const int positions = n <= 99 ? 2 : 4;
    cursor -= positions;
    (void)put_int(n, work + cursor, positions);
    if (positions == 2 && n < 10 && n != kNoPart) work[cursor] = '0';
    return cursor;
}

// Writes part n immediately left of the cursor: two positions (zero-filled
// below 10) up to 99, else four (blank-filled). Days, months and years of up
// to four digits take a few stores. Returns the new cursor.
[[gnu::always_inline]] inline int put_part(int32_t n, char *work, int cursor) {
    const auto u = static_cast<uint32_t>(n);
    if (u <= 99) {
        put_two(work + cursor - 2, u);
        return cursor - 2;
    }
    if (u - 1000 <= 8999) {
        put_two(work + cursor - 4, u / 100);
        put_two(work + cursor - 2, u % 100);
        return cursor - 4;
    }
    if (u - 100 <= 899) {
        work[cursor - 4] = ' ';
        work[cursor - 3] = static_cast<char>('0' + u / 100);
        put_two(work + cursor - 2, u % 100);
        return cursor - 4;
    }
    return put_odd_part(n, work, cursor);
}

// Positions a part of up to four digits takes.
constexpr int positions(uint32_t u) { return u <= 99 ? 2 : 4; }

// Writes a part of up to four digits so that it ends at `end`; returns where it starts.
[[gnu::always_inline]] inline char *put_short_part(uint32_t u, char *end) {
    if (u <= 99) {
        put_two(end - 2, u);
        return end - 2;
    }
    end -= 4;
    if (u >= 1000) {
        put_two(end, u / 100);
    } else {
        end[0] = ' ';
        end[1] = static_cast<char>('0' + u / 100);
    }
    put_two(end + 2, u % 100);
    return end;
}

// The layout with the parts already truncated to integers. Kept out of the
// routines, so their common road (the full width) stays short.
[[gnu::noinline]] void lay_out(int32_t first, int32_t second, int32_t third, int width,
                                           char separator, char *field) {
    // The third part appears from width 6, the second from width 4; the
    // separators only at width 5 (between the first two) and from width 8.
    const bool third_shown = width > 5;
    const bool second_shown = width > 3;
    const bool separator_after_second = separator != 0 && width >= 8;
    const bool separator_after_first = separator != 0 && (width == 5 || width >= 8);

    // Parts of up to four digits whose text fits the field are written
    // straight into it, right to left, with blanks in front: the text and
    // the field are then exactly what the work area below would give.
    const auto a = static_cast<uint32_t>(first), b = static_cast<uint32_t>(second),
               c = static_cast<uint32_t>(third);
    if (a <= 9999 && (!second_shown || b <= 9999) && (!third_shown || c <= 9999)) {
        const int length = positions(a) + (second_shown ? positions(b) : 0) + (third_shown ? positions(c) : 0) +
                           separator_after_first + separator_after_second;
        if (length <= width && length <= kTextWidth) {
            char *end = field + width;
            if (third_shown) {
                end = put_short_part(c, end);
                if (separator_after_second) *--end = separator;
            }
            if (second_shown) {
                end = put_short_part(b, end);
                if (separator_after_first) *--end = separator;
            }
            end = put_short_part(a, end);
            fill_bytes(field, ' ', static_cast<size_t>(end - field));
            return;
        }
    }

    char work[kWorkArea];
    std::memset(work, ' ', sizeof work);
    int cursor = kWorkArea;
    if (third_shown) {
        cursor = put_part(third, work, cursor);
        if (separator_after_second) work[--cursor] = separator;
    }
    if (second_shown) {
        cursor = put_part(second, work, cursor);
        if (separator_after_first) work[--cursor] = separator;
    }
    (void)put_part(first, work, cursor);

    if (width <= 0) return;
    const int shown = width < kTextWidth ? width : kTextWidth;
    if (shown < width) fill_bytes(field, ' ', static_cast<size_t>(width - shown));
    move_bytes(field + (width - shown), work + (kWorkArea - shown), static_cast<size_t>(shown));
}

[[gnu::always_inline]] inline calfmt_status render_numeric_date(calfmt_request *request, Order order,
                                                                char separator) {
    // Widths reach 10 with a separator and 8 without; the year has four
    // digits only at the widest width.
    const int32_t four_digit_width = separator != 0 ? 10 : 8;
    calfmt_status status;
    if (!begin_render(request, {2, four_digit_width, four_digit_width - 1}, status)) return status;

    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, *request->value);
    const int32_t width = request->width;
    if (width == four_digit_width && year >= 1000 && year < 10000 && month >= 0 && month < 100 && day >= 0 &&
        day < 100) {
        // The full width with a four-digit year fills the field exactly: the
        // parts and separators in a row, the year in four positions.
        const uint32_t parts[3] = {static_cast<uint32_t>(year), static_cast<uint32_t>(month),
                                   static_cast<uint32_t>(day)};
        char *out = request->field;
        const auto put = [&](int index) {
            if (index == 0) {
                put_two(out, parts[0] / 100);
                put_two(out + 2, parts[0] % 100);
                out += 4;
            } else {
                put_two(out, parts[index]);
                out += 2;
            }
        };
        put(order.first);
        if (separator != 0) *out++ = separator;
        put(order.second);
        if (separator != 0) *out++ = separator;
        put(order.third);
        return ST_OK;
    }
    int32_t parts[3] = {trunc_int(year), trunc_int(month), trunc_int(day)};
    if (width < four_digit_width) parts[0] = two_digit_year(parts[0]);
    lay_out(parts[order.first], parts[order.second], parts[order.third], width, separator, request->field);
    return ST_OK;
}

}  // namespace

int fmt_layout_three_parts(double first, double second, double third, int width, char separator,
                           char *field) {
    lay_out(trunc_int(first), trunc_int(second), trunc_int(third), width, separator, field);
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
