// The one decimal writer. Every number a routine, a record builder or calfmt
// shows is written here: right-aligned into a span, blanks in front, zeros to
// a least number of digits, asterisks in every position when it does not fit.
// Output first, then its width, then the number, as everywhere in the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/bytes.h"

namespace calfmt {

// "00" "01" ... "99": two digits of n at kDigitPairs + 2 * n.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// " 0" ... " 9" "10" ... "99": n without a leading zero in two positions.
inline constexpr char kBlankPaddedPairs[201] =
    " 0 1 2 3 4 5 6 7 8 9101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The writers are constexpr so that records built at compile time use them
// too: while the compiler evaluates a constant (where memcpy cannot run)
// they take byte-by-byte stores and the general path; at run time that test
// is a constant false and costs nothing.

// The two-digit form: n (0..99, the caller's promise) as two digits, "07".
constexpr void put_two(char *out, uint32_t n) {
    if (std::is_constant_evaluated()) {
        out[0] = kDigitPairs[2 * n];
        out[1] = kDigitPairs[2 * n + 1];
        return;
    }
    std::memcpy(out, kDigitPairs + 2 * n, 2);
}

namespace detail {

// fill_bytes, or plain stores in a constant evaluation.
constexpr void fill_span(char *out, char c, std::size_t n) {
    if (std::is_constant_evaluated()) {
        for (std::size_t i = 0; i < n; ++i) out[i] = c;
        return;
    }
    fill_bytes(out, c, n);
}

// Everything put_decimal does, for the numbers off its short road.
[[gnu::noinline]] constexpr bool put_decimal_general(char *out, int32_t width, int64_t value, int32_t min_digits) {
    if (width <= 0) return false;
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    uint64_t rest = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int32_t digits = 1;
    for (uint64_t bound = 10; digits < 20 && rest >= bound; bound *= 10) ++digits;
    if (min_digits > digits) digits = min_digits;
    if (digits > width - (negative ? 1 : 0)) {
        fill_span(out, '*', static_cast<std::size_t>(width));
        return false;
    }
    // Right to left, two digits at a time; zeros up to the least digits.
    char *cursor = out + width;
    char *const digits_start = cursor - digits;
    while (rest >= 100) {
        cursor -= 2;
        put_two(cursor, static_cast<uint32_t>(rest % 100));
        rest /= 100;
    }
    if (rest >= 10) {
        cursor -= 2;
        put_two(cursor, static_cast<uint32_t>(rest));
    } else {
        *--cursor = static_cast<char>('0' + rest);
    }
    fill_span(digits_start, '0', static_cast<std::size_t>(cursor - digits_start));
    cursor = digits_start;
    if (negative) *--cursor = '-';
    fill_span(out, ' ', static_cast<std::size_t>(cursor - out));
    return true;
}

}  // namespace detail

// Writes `value` right-aligned in the `width` positions at `out`: at least
// `min_digits` digits (zeros in front of shorter numbers), a minus sign
// before a negative one, blanks before all that. Zero fill of the whole span
// is min_digits == width. When the text needs more than `width` positions,
// every position becomes '*' and false is returned; a width of zero or less
// writes nothing and returns false. Nothing outside [out, out + width) is
// written, whatever the arguments.
[[gnu::always_inline]] constexpr bool put_decimal(char *out, int32_t width, int64_t value, int32_t min_digits = 1) {
    if (std::is_constant_evaluated()) return detail::put_decimal_general(out, width, value, min_digits);
    // Days, months and two-digit years, the common numbers, take a few stores.
    const auto u = static_cast<uint64_t>(value);
    if (u <= 99 && width >= 2 && min_digits <= 2) {
        fill_bytes(out, ' ', static_cast<std::size_t>(width - 2));
        // From a table: a branch on u < 10 would be mispredicted for days and months.
        std::memcpy(out + width - 2, (min_digits == 2 ? kDigitPairs : kBlankPaddedPairs) + 2 * u, 2);
        return true;
    }
    if (u - 1000 <= 8999 && width >= 4 && min_digits <= 4) {
        fill_bytes(out, ' ', static_cast<std::size_t>(width - 4));
        put_two(out + width - 4, static_cast<uint32_t>(u / 100));
        put_two(out + width - 2, static_cast<uint32_t>(u % 100));
        return true;
    }
    // Three digits (days of the year), and numbers below 100 zero-filled to
    // three: what gets here below 100 asked for three digits.
    if (u <= 999 && width >= 3 && min_digits <= 3) {
        fill_bytes(out, ' ', static_cast<std::size_t>(width - 3));
        out[width - 3] = static_cast<char>('0' + u / 100);
        put_two(out + width - 2, static_cast<uint32_t>(u % 100));
        return true;
    }
    // One digit in a single position (weekdays, quarters at width 1).
    if (u <= 9 && width >= 1 && min_digits <= 1) {
        fill_bytes(out, ' ', static_cast<std::size_t>(width - 1));
        out[width - 1] = static_cast<char>('0' + u);
        return true;
    }
    return detail::put_decimal_general(out, width, value, min_digits);
}

}  // namespace calfmt
