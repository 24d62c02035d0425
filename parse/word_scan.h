// Small scanning steps the name readers share: digits at a place, blanks in
// front, the years a cut year text may stand for.
#pragma once

#include <cstdint>
#include <string_view>

#include "reader.h"

namespace calfmt::parse::scan {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number the `count` bytes at `at` show, all digits; -1 otherwise.
inline int32_t digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size() || count == 0) return -1;
    int32_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!is_digit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The number of blanks the text starts with.
inline std::size_t leading_blanks(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == ' ') ++n;
    return n;
}

// The run of digits starting at `at`: its length (0 when none).
inline std::size_t digit_run(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && is_digit(text[at + n])) ++n;
    return n;
}

// The first year the shown ranges hold and the last.
inline constexpr int32_t kFirstYear = 1582;
inline constexpr int32_t kLastYear = 20000;

// Calls add(year) for every year a year text may stand for: the year it
// shows, and where the field's end may have cut the text (`cut`), every year
// in the range whose digits begin with the ones shown. Past the readings'
// room the caller's Readings count the text ambiguous, which it then is, so
// no more than one past the room are added.
template <typename Add>
void years_shown(std::string_view shown, bool cut, Add add) {
    if (shown.empty() || shown.size() > 5) return;
    int32_t value = 0;
    for (char c : shown) {
        if (!is_digit(c)) return;
        value = value * 10 + (c - '0');
    }
    std::size_t added = 0;
    if (shown.size() >= 4 || !cut) add(value), ++added;
    if (!cut) return;
    int32_t low = value, span = 1;
    for (std::size_t n = shown.size(); n < 5; ++n) {
        low *= 10, span *= 10;
        for (int32_t y = low; y < low + span && y <= kLastYear; ++y) {
            if (y < kFirstYear) continue;
            if (added++ > Readings::kRoom) return;
            add(y);
        }
    }
}

// Adds one reading per bit of `months` (bit m-1 for month m), the rest as `base`.
inline void add_months(uint16_t months, Reading base, Readings &readings) {
    for (int32_t m = 1; m <= 12; ++m) {
        if (!(months & (1u << (m - 1)))) continue;
        base.month = m;
        readings.add(base);
    }
}

// The same for weekdays (bit d-1 for weekday d).
inline void add_weekdays(uint8_t weekdays, Reading base, Readings &readings) {
    for (int32_t d = 1; d <= 7; ++d) {
        if (!(weekdays & (1u << (d - 1)))) continue;
        base.weekday = d;
        readings.add(base);
    }
}

}  // namespace calfmt::parse::scan
