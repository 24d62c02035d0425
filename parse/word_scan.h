// Small scanning steps the name readers share: digits at a place, blanks in
// front, the years a cut year text may stand for.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

#include "core/ascii.h"
#include "core/calendar_range.h"
#include "parse/reader.h"

namespace calfmt::parse::scan {

// The number the `count` bytes at `at` show, all digits (nine at most); -1 otherwise.
inline int32_t digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size() || count == 0 || count > 9) return -1;
    int32_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (digit > 9) return -1;
        value = value * 10 + static_cast<int32_t>(digit);
    }
    return value;
}

// The same for a count known where it is called (two or four year or day
// digits): the loop unrolls.
template <std::size_t kCount>
inline int32_t digits(std::string_view text, std::size_t at) {
    if (at + kCount > text.size()) return -1;
    int32_t value = 0;
    unsigned bad = 0;
    for (std::size_t i = at; i < at + kCount; ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        bad |= digit > 9;
        value = value * 10 + static_cast<int32_t>(digit);
    }
    return bad ? -1 : value;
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

// Calls add(year) for every year a year text may stand for: the year it
// shows, and where the field's end may have cut the text (`cut`), every year
// in the range whose digits begin with the ones shown, until add() says no
// more (the readings' room is full: the text is then ambiguous, as it is).
template <typename Add>
void years_shown(std::string_view shown, bool cut, Add add) {
    if (shown.empty() || shown.size() > 5) return;
    int32_t value = 0;
    for (char c : shown) {
        if (!is_digit(c)) return;
        value = value * 10 + (c - '0');
    }
    if ((shown.size() >= 4 || !cut) && !add(value)) return;
    if (!cut) return;
    int32_t low = value, span = 1;
    for (std::size_t n = shown.size(); n < 5; ++n) {
        low *= 10, span *= 10;
        for (int32_t y = std::max(low, kCalendarFirstYear); y < low + span && y <= kCalendarLastYear; ++y)
            if (!add(y)) return;
    }
}

// Adds one reading per bit of `months` (bit m-1 for month m), the rest as `base`.
inline void add_months(uint16_t months, Reading base, Readings &readings) {
    for (unsigned bits = months & 0xfffu; bits != 0; bits &= bits - 1) {
        base.month = std::countr_zero(bits) + 1;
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
