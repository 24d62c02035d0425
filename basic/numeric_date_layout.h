// The layout of a date in digits: year, month and day in one of three
// orders, with a separator or none, at any width. Header-only so the routines
// inline their common road and a unit test can hold that road against the
// general layout byte for byte.
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/decimal.h"
#include "frame/numbers.h"

namespace calfmt {

// Which of year, month and day (indices 0, 1, 2) stands first, second, third.
struct DateOrder {
    int first, second, third;
};
inline constexpr DateOrder kDayMonthYear{2, 1, 0};
inline constexpr DateOrder kMonthDayYear{1, 2, 0};
inline constexpr DateOrder kYearMonthDay{0, 1, 2};

// Widths reach 10 with a separator and 8 without; the year has four digits
// only at that widest width.
constexpr int32_t full_date_width(char separator) { return separator != 0 ? 10 : 8; }

namespace date_layout {

// The text is at most ten characters wide. Parts the host answers oddly (a
// month of three digits) can run further left than that; the work area has
// room for the widest such text, and only its rightmost ten reach the field.
inline constexpr int32_t kTextWidth = 10;
inline constexpr int32_t kWorkArea = 16;  // 4 + 1 + 4 + 1 + 4 at most

// Writes part n so that it ends at `end`; returns where it starts. Up to 99
// it takes two positions, zero-filled ("07"); a negative part there shows "0"
// over its sign ("-7" becomes "07", "-12" does not fit: "0*"), kNoPart stays
// "**". Anything else takes four positions, blank-filled ("  123", "****").
inline char *put_part(char *end, int32_t n) {
    if (n <= 99) {
        (void)put_decimal(end - 2, 2, n, n >= 0 ? 2 : 1);
        if (n < 0 && n != kNoPart) end[-2] = '0';
        return end - 2;
    }
    (void)put_decimal(end - 4, 4, n);
    return end - 4;
}

}  // namespace date_layout

// The layout at any width for any host answer. The third part appears from
// width 6, the second from width 4; the separators only at width 5 (between
// the first two) and from width 8. The text is built right to left in a work
// area and its rightmost characters (at most ten) end the field, blanks in
// front.
[[gnu::noinline]] inline void lay_out_date_general(char *field, int32_t width, double year, double month, double day,
                                                   DateOrder order, char separator) {
    using namespace date_layout;
    int32_t parts[3] = {trunc_int(year), trunc_int(month), trunc_int(day)};
    if (width < full_date_width(separator)) parts[0] = two_digit_year(parts[0]);

    const bool third_shown = width > 5;
    const bool second_shown = width > 3;
    const bool separator_after_second = separator != 0 && width >= 8;
    const bool separator_after_first = separator != 0 && (width == 5 || width >= 8);

    char work[kWorkArea];
    fill_bytes(work, ' ', sizeof work);
    char *end = work + kWorkArea;
    if (third_shown) {
        end = put_part(end, parts[order.third]);
        if (separator_after_second) *--end = separator;
    }
    if (second_shown) {
        end = put_part(end, parts[order.second]);
        if (separator_after_first) *--end = separator;
    }
    (void)put_part(end, parts[order.first]);

    if (width <= 0) return;
    const int32_t shown = width < kTextWidth ? width : kTextWidth;
    fill_bytes(field, ' ', static_cast<std::size_t>(width - shown));
    move_bytes(field + (width - shown), work + (kWorkArea - shown), static_cast<std::size_t>(shown));
}

// The routines' road: the full width with a four-digit year and parts of two
// digits, the common case, fills the field exactly with the parts and
// separators in a row and takes a few stores; everything else is the general
// layout's.
[[gnu::always_inline]] inline void lay_out_date(char *field, int32_t width, double year, double month, double day,
                                                DateOrder order, char separator) {
    if (width == full_date_width(separator) && year >= 1000 && year < 10000 && month >= 0 && month < 100 &&
        day >= 0 && day < 100) {
        const uint32_t parts[3] = {static_cast<uint32_t>(year), static_cast<uint32_t>(month),
                                   static_cast<uint32_t>(day)};
        char *out = field;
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
        return;
    }
    lay_out_date_general(field, width, year, month, day, order, separator);
}

}  // namespace calfmt
