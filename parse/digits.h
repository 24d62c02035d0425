// What the digit readers share: numbers, years that may be cut, and a text
// cut into its runs of digits.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ascii.h"
#include "core/civil.h"
#include "parse/reader.h"

namespace calfmt::parse {

// The days of a month (1..12) of a year.
inline uint32_t days_in_month(int32_t year, int32_t month) {
    return calfmt::days_in_month(year, static_cast<uint32_t>(month));
}

// The day number (since 1960-01-01) of a civil date.
inline int32_t day_of(int32_t year, int32_t month, int32_t day) {
    return static_cast<int32_t>(days_from_civil(year, static_cast<uint32_t>(month), static_cast<uint32_t>(day)));
}

// The text without the blanks around it (a field shorter than its width
// has them in front, some layouts behind).
inline std::string_view core_of(std::string_view field) {
    while (!field.empty() && is_blank(field.front())) field.remove_prefix(1);
    while (!field.empty() && is_blank(field.back())) field.remove_suffix(1);
    return field;
}

// The number of the two digits at `p`, else -1.
inline int32_t two_digits(const char *p) {
    const auto a = static_cast<unsigned>(p[0] - '0'), b = static_cast<unsigned>(p[1] - '0');
    return a < 10 && b < 10 ? static_cast<int32_t>(a * 10 + b) : -1;
}

// The number `digits` shows: 1 to 9 digits and nothing else, else -1.
inline int32_t number_of(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return -1;
    int32_t n = 0;
    for (char c : digits) {
        if (!is_digit(c)) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The year `digits` shows: two digits are a cut year, put in the window;
// three or more the year itself. kNoYear for anything else.
inline int32_t year_of(std::string_view digits, int32_t pivot) {
    const int32_t n = number_of(digits);
    if (n < 0 || digits.size() < 2) return kNoYear;
    return digits.size() == 2 ? window_year(n, pivot) : n;
}

// The runs of digits of `text`, split at single characters that are not
// digits. False when the text starts or ends with such a character, has two
// in a row, or has more than `room` runs.
inline bool digit_runs(std::string_view text, std::string_view *runs, int room, int &count) {
    count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && is_digit(text[i])) continue;
        if (i == start || count == room) return false;
        runs[count++] = text.substr(start, i - start);
        start = i + 1;
    }
    return true;
}

}  // namespace calfmt::parse
