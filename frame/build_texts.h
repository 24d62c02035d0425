// Fixed-length texts for the static records, built at compile time from the
// project version and the build time, so two builds of one commit give the
// same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/civil.h"
#include "core/decimal.h"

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
constexpr void put3(char *out, const char *text) {
    for (int i = 0; i < 3; ++i) out[i] = text[i];
}
// The civil date of a day counted from 1 January 1970.
constexpr CivilDate civil_of_unix_day(int64_t days) {
    return civil_from_days(static_cast<int32_t>(days + kUnixEpochDay));
}
}  // namespace detail

// "Mmm dd yyyy": English month, day right-aligned in two positions (blank
// before a single digit), four-digit year.
constexpr FixedText<11> build_date_text(int64_t epoch_seconds) {
    const CivilDate date = detail::civil_of_unix_day(floor_div(epoch_seconds, kSecondsPerDay));
    FixedText<11> out{};
    detail::put3(out.chars, kMonthAbbrev[date.month - 1]);
    out.chars[3] = ' ';
    put_decimal(out.chars + 4, 2, date.day);
    out.chars[6] = ' ';
    put_decimal(out.chars + 7, 4, date.year, 4);
    return out;
}

// "Www Mmm dd hh:mm:ss UTC yyyy", the same moment as the build time word.
constexpr FixedText<28> build_time_text(int64_t epoch_seconds) {
    const int64_t days = floor_div(epoch_seconds, kSecondsPerDay);
    const int64_t second_of_day = epoch_seconds - days * kSecondsPerDay;
    const CivilDate date = detail::civil_of_unix_day(days);
    FixedText<28> out{};
    char *p = out.chars;
    detail::put3(p, kWeekdayAbbrev[((days % 7) + 7) % 7]);
    p[3] = ' ';
    detail::put3(p + 4, kMonthAbbrev[date.month - 1]);
    p[7] = ' ';
    put_decimal(p + 8, 2, date.day);
    p[10] = ' ';
    put_decimal(p + 11, 2, second_of_day / 3600, 2);
    p[13] = ':';
    put_decimal(p + 14, 2, second_of_day / 60 % 60, 2);
    p[16] = ':';
    put_decimal(p + 17, 2, second_of_day % 60, 2);
    p[19] = ' ';
    detail::put3(p + 20, "UTC");
    p[23] = ' ';
    put_decimal(p + 24, 4, date.year, 4);
    return out;
}

namespace detail {
constexpr bool same_text(const char *a, const char *b) {
    for (; *a != '\0' || *b != '\0'; ++a, ++b) {
        if (*a != *b) return false;
    }
    return true;
}
}  // namespace detail

// The texts are built while compiling: a few moments pin their bytes.
static_assert(detail::same_text(build_time_text(0).chars, "Thu Jan  1 00:00:00 UTC 1970"));
static_assert(detail::same_text(build_time_text(-1).chars, "Wed Dec 31 23:59:59 UTC 1969"));
static_assert(detail::same_text(build_time_text(1709816709).chars, "Thu Mar  7 13:05:09 UTC 2024"));
static_assert(detail::same_text(build_date_text(1709816709).chars, "Mar  7 2024"));

}  // namespace calfmt
