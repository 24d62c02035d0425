// Fixed-length texts for the static records, built at compile time from the
// project version and the build time, so two builds of one commit give the
// same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "civil.h"

namespace calfmt {

// Exactly N characters and a zero byte.
template <std::size_t N>
struct FixedText {
    char chars[N + 1]{};
};

template <std::size_t N>
constexpr std::size_t text_length(const char (&)[N]) {
    return N - 1;
}

// Not constexpr: reaching it while a record is built stops the compilation.
void text_longer_than_its_record();

// `text` blank-padded to exactly N characters; a longer text does not compile.
template <std::size_t N>
constexpr FixedText<N> padded(const char *text) {
    FixedText<N> out{};
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i) {
        if (i == N) text_longer_than_its_record();
        out.chars[i] = text[i];
    }
    for (; i < N; ++i) out.chars[i] = ' ';
    return out;
}

constexpr const char *kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char *kWeekdayAbbrev[7] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};

namespace detail {
constexpr int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

constexpr void put3(char *out, const char *text) {
    for (int i = 0; i < 3; ++i) out[i] = text[i];
}
// `value` in `width` digits, zero-filled ('0') or blank-filled (' ').
constexpr void put_number(char *out, int64_t value, int width, char fill) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
        if (value == 0 && fill == ' ' && i > 0) {
            for (int j = 0; j < i; ++j) out[j] = ' ';
            break;
        }
    }
}
}  // namespace detail

// "Mmm dd yyyy": English month, day right-aligned in two positions (blank
// before a single digit), four-digit year.
constexpr FixedText<11> build_date_text(int64_t epoch_seconds) {
    const CivilDate date = civil_from_days(detail::floor_div(epoch_seconds, 86400));
    FixedText<11> out{};
    detail::put3(out.chars, kMonthAbbrev[date.month - 1]);
    out.chars[3] = ' ';
    detail::put_number(out.chars + 4, date.day, 2, ' ');
    out.chars[6] = ' ';
    detail::put_number(out.chars + 7, date.year, 4, '0');
    return out;
}

// "Www Mmm dd hh:mm:ss UTC yyyy", the same moment as the build time word.
constexpr FixedText<28> build_time_text(int64_t epoch_seconds) {
    const int64_t days = detail::floor_div(epoch_seconds, 86400);
    const int64_t second_of_day = epoch_seconds - days * 86400;
    const CivilDate date = civil_from_days(days);
    FixedText<28> out{};
    char *p = out.chars;
    detail::put3(p, kWeekdayAbbrev[((days % 7) + 7) % 7]);
    p[3] = ' ';
    detail::put3(p + 4, kMonthAbbrev[date.month - 1]);
    p[7] = ' ';
    detail::put_number(p + 8, date.day, 2, ' ');
    p[10] = ' ';
    detail::put_number(p + 11, second_of_day / 3600, 2, '0');
    p[13] = ':';
    detail::put_number(p + 14, second_of_day / 60 % 60, 2, '0');
    p[16] = ':';
    detail::put_number(p + 17, second_of_day % 60, 2, '0');
    p[19] = ' ';
    detail::put3(p + 20, "UTC");
    p[23] = ' ';
    detail::put_number(p + 24, date.year, 4, '0');
    return out;
}

}  // namespace calfmt
