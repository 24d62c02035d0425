/*
 * Turns a text into a double: read_text_value trims blanks, makes empty text or "." a NaN, sends
 * text shaped like a date to read_iso and everything else to from_chars. read_iso yields a day
 * number from days_from_civil plus the seconds into that day, and in a seconds unit seconds_in_day
 * joins the two so the result cannot roll into the next day.
 */
#include "iso_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace calfmt::python {
namespace {

constexpr double kDaySeconds = 86400.0;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` bytes without a bounds check, so callers check the length first; `out` is
// left alone on failure.
bool digits(const char *p, int count, unsigned &out) {
    unsigned n = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_digit(p[i])) return false;
        n = n * 10 + static_cast<unsigned>(p[i] - '0');
    }
    out = n;
    return true;
}

unsigned days_in_month(unsigned y, unsigned m) {
    constexpr unsigned char kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// yyyy-mm-dd or yyyyy-mm-dd, then optionally T or a blank, hh:mm[:ss[.fff]]
// and a Z. `days` gets the day, `seconds` the time of day.
bool read_iso(std::string_view s, double &days, double &seconds) {
    // A '-' at index 5 means a five-digit year, as in "12345-01-02"; otherwise the year has four
    // digits.
    const size_t year_digits = s.size() > 5 && s[5] == '-' ? 5 : 4;
    if (s.size() < year_digits + 6 || s[year_digits] != '-' || s[year_digits + 3] != '-') return false;
    unsigned y, m, d;
    const char *p = s.data();
    if (!digits(p, static_cast<int>(year_digits), y) || !digits(p + year_digits + 1, 2, m) ||
        !digits(p + year_digits + 4, 2, d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return false;
    days = static_cast<double>(days_from_civil(y, m, d));
    seconds = 0;

    std::string_view rest = s.substr(year_digits + 6);
    if (rest.empty()) return true;
    // The Z is stripped before the separator check, so a bare date followed by "Z" leaves nothing
    // and is refused.
    if (rest.back() == 'Z') rest.remove_suffix(1);
    if (rest.empty() || (rest[0] != 'T' && rest[0] != ' ')) return false;
    rest.remove_prefix(1);
    unsigned hh, mm, ss = 0;
    if (rest.size() < 5 || rest[2] != ':' || !digits(rest.data(), 2, hh) || !digits(rest.data() + 3, 2, mm))
        return false;
    rest.remove_prefix(5);
    double fraction = 0;
    if (!rest.empty()) {
        if (rest.size() < 3 || rest[0] != ':' || !digits(rest.data() + 1, 2, ss)) return false;
        rest.remove_prefix(3);
        if (!rest.empty()) {
            if (rest[0] != '.' || rest.size() < 2) return false;
            // Any number of fraction digits, each worth a tenth of the one before: ".25" gives 0.2
            // + 0.05.
            double scale = 0.1;
            for (char c : rest.substr(1)) {
                if (!is_digit(c)) return false;
                fraction += (c - '0') * scale;
                scale /= 10;
            }
        }
    }
    if (hh > 23 || mm > 59 || ss > 60) return false;  // 60: a leap second reads as the next minute
    seconds = hh * 3600.0 + mm * 60.0 + ss + fraction;
    return true;
}

}  // namespace

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // Years count from March, so January and February belong to the previous year and the leap day
    // falls last.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;                                    // [0, 399]
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    // 1960-01-01 traces as y=1959, era=4, yoe=359, doy=306, doe=131427, and 584388 + 131427 -
    // 719468 + 3653 = 0.
    return era * 146097 + doe - 719468 + 3653;  // 719468: 0000-03-01 to 1970; 3653: 1960 to 1970
}

double seconds_in_day(double day, double seconds) {
    double value = day * kDaySeconds + seconds;
    while (std::floor(value / kDaySeconds) > day) value = std::nextafter(value, -HUGE_VAL);
    return value;
}

bool read_text_value(const char *text, size_t size, calfmt_unit unit, double &value) {
    std::string_view s(text, size);
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    if (s.empty() || s == ".") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // The size check makes s[4] safe; a digit first and a '-' at index 4 or 5 mark a date.
    if (s.size() >= 10 && is_digit(s[0]) && (s[4] == '-' || (s.size() > 5 && s[5] == '-'))) {
        double days, seconds;
        if (!read_iso(s, days, seconds)) return false;
        value = unit == CALFMT_SECONDS ? seconds_in_day(days, seconds) : days;
        return true;
    }
    // One leading '+' is dropped because from_chars refuses it; "++1" stays refused.
    if (s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s[0] == '+') return false;
    double number;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number);
    // The whole text must be used, and an "inf" or "nan" that from_chars accepts is refused as not
    // finite.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(number)) return false;
    value = number;
    return true;
}

}  // namespace calfmt::python
