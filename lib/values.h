// Reading the values calfmt is given: ISO dates and date-times, bare numbers,
// and "." or an empty text for a missing value. Hand-written and allocation
// free: batch mode reads millions of them.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/civil.h"  // days_from_civil: the day number of an ISO date
#include "core/format_catalog.h"

namespace calfmt::lib {

// How a value text is read. `automatic`: an ISO date or date-time, or a
// number in the format's own unit (days, or seconds for a timestamp format).
// `day_numbers`: an ISO date or date-time, or a number of days whatever the
// format's unit (one value shown in every format).
enum class InputKind { automatic, days, seconds, iso, day_numbers };

// What a text of exactly ten bytes is as a bare date yyyy-mm-dd.
enum class IsoDay { other, no_such_day, day };

// By month 0..99 (any two digits): its longest length, 0 for no month, and
// its first day counted from 1 March; so one look-up checks both the month
// and the day of the month.
struct IsoMonths {
    unsigned char longest[100];
    uint16_t from_march[100];
};
inline constexpr IsoMonths kIsoMonths = [] {
    IsoMonths m{};
    constexpr unsigned char kLongest[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    constexpr uint16_t kFromMarch[12] = {306, 337, 0, 31, 61, 92, 122, 153, 184, 214, 245, 275};
    for (int i = 0; i < 12; ++i) {
        m.longest[i + 1] = kLongest[i];
        m.from_march[i + 1] = kFromMarch[i];
    }
    return m;
}();

// The day number of the ten bytes at `p` when they are yyyy-mm-dd, read
// from two overlapping 8-byte words without a branch per digit: their form
// checked in one test and the month and day in one look-up. Reads p[0..9] only.
[[gnu::always_inline]] inline IsoDay iso_day(const char *p, int32_t &day) {
    uint64_t head, tail;  // "yyyy-mm-" and "yy-mm-dd", the first byte in the lowest
    std::memcpy(&head, p, 8);
    std::memcpy(&tail, p + 2, 8);
    // Each digit byte XOR '0' is 0..9 exactly when it was a digit, each dash
    // XOR '-' is 0 exactly when it was a dash. Added to 0x76 (a digit) or
    // 0x7F (a dash) such a byte stays below 0x80 and anything else reaches
    // it; a byte of 0x80 or more fails by itself, so a carry out of it into
    // the next byte changes nothing.
    constexpr uint64_t kHigh = 0x8080808080808080u;
    const uint64_t digits = head ^ 0x2D30302D30303030u;      // y y y y 0 m m 0
    const uint64_t dd = tail ^ 0x3030000000000000u;          // the day's two digits in bytes 6 and 7
    const uint64_t off = (((digits + 0x7F76767F76767676u) | digits) & kHigh) |
                         (((dd + 0x7676000000000000u) | dd) & 0x8080000000000000u);
    if (off != 0) return IsoDay::other;
    // Pairs of digits to numbers 0..99 in bytes 0 (century), 2 (year) and 5 (month).
    const uint64_t pairs = digits * 10 + (digits >> 8);
    const auto year = static_cast<uint32_t>(pairs & 0xFF) * 100 + static_cast<uint32_t>((pairs >> 16) & 0xFF);
    const auto month = static_cast<uint32_t>((pairs >> 40) & 0xFF);
    const auto dom = static_cast<uint32_t>((dd >> 48) & 0xFF) * 10 + static_cast<uint32_t>(dd >> 56);
    if (dom - 1 >= kIsoMonths.longest[month]) return IsoDay::no_such_day;
    if (month == 2 && dom == 29) [[unlikely]] {
        if (year % 4 != 0 || (year % 100 == 0 && year % 400 != 0)) return IsoDay::no_such_day;
    }
    // Days from 1 March of the year 400 before year 0 (so nothing is
    // negative): 365 a year, a leap day every fourth year but every
    // hundredth, back every four hundredth.
    const uint32_t y = year + 400 - (month <= 2);  // March-based: [399, 10399]
    const uint32_t centuries = y / 100;
    const uint32_t days = (1461 * y >> 2) - centuries + (centuries >> 2) + kIsoMonths.from_march[month] + dom - 1;
    constexpr uint32_t kDay1960 = 146097 + 715815;  // 1 January 1960 in the same count
    day = static_cast<int32_t>(days - kDay1960);
    return IsoDay::day;
}

// A number in `unit` from one read as `kind` asks.
inline double in_unit(double number, InputKind kind, host::ValueUnit unit) {
    const bool in_seconds = unit == host::ValueUnit::seconds;
    switch (kind) {
        case InputKind::days:
        case InputKind::day_numbers: return in_seconds ? number * static_cast<double>(kSecondsPerDay) : number;
        case InputKind::seconds: return in_seconds ? number : std::floor(number / static_cast<double>(kSecondsPerDay));
        default: return number;  // the format's own unit
    }
}

// An optional minus and up to 15 digits, nothing else: the common case of a
// number column, read without the general parser. Exact, as from_chars is
// ("-0" too gives minus zero).
[[gnu::always_inline]] inline bool small_integer(std::string_view s, double &out) {
    const char *p = s.data();
    const char *end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    if (p == end || end - p > 15) return false;
    uint64_t n = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) return false;
        n = n * 10 + digit;
    }
    out = negative ? -static_cast<double>(n) : static_cast<double>(n);
    return true;
}

// Everything but bare dates and small integers, out of line.
bool parse_other(std::string_view text, InputKind kind, host::ValueUnit unit, double &value);

// The value that `text` stands for in `unit`, blanks around it ignored.
// False when the text is not a value of the kind asked for; a missing value
// ("." or nothing) gives a NaN.
[[gnu::always_inline]] inline bool parse_value(std::string_view text, InputKind kind, host::ValueUnit unit,
                                                double &value) {
    // The common case of a date column, yyyy-mm-dd alone, inline where batch mode reads it.
    if (text.size() == 10 && kind != InputKind::days && kind != InputKind::seconds) {
        int32_t day;
        const IsoDay read = iso_day(text.data(), day);
        if (read == IsoDay::day) [[likely]] {
            const double days = day;
            value = unit == host::ValueUnit::seconds ? days * static_cast<double>(kSecondsPerDay) : days;
            return true;
        }
        if (read == IsoDay::no_such_day) return false;
    }
    if (double number; kind != InputKind::iso && small_integer(text, number)) {
        value = in_unit(number, kind, unit);
        return true;
    }
    return parse_other(text, kind, unit, value);
}

// What a text that `parse_value` refused should have been, for messages.
const char *expected_value(InputKind kind);

}  // namespace calfmt::lib
