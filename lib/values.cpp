#include "lib/values.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>

#include "core/ascii.h"
#include "core/civil.h"

namespace calfmt::lib {
namespace {

// `count` digits at `p` as a number; false if any is not a digit.
bool digits(const char *p, int count, unsigned &out) {
    unsigned n = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_digit(p[i])) return false;
        n = n * 10 + static_cast<unsigned>(p[i] - '0');
    }
    out = n;
    return true;
}

// YYYY-MM-DD or YYYYY-MM-DD, then optionally T or a blank and hh:mm[:ss[.fff]],
// and an optional Z. `days` gets the day, `seconds` the time of day.
bool parse_iso(std::string_view s, double &days, double &seconds) {
    const std::size_t year_digits = s.size() > 5 && s[5] == '-' ? 5 : 4;
    if (s.size() < year_digits + 6 || s[year_digits] != '-' || s[year_digits + 3] != '-') return false;
    unsigned y, m, d;
    const char *p = s.data();
    if (!digits(p, static_cast<int>(year_digits), y) || !digits(p + year_digits + 1, 2, m) ||
        !digits(p + year_digits + 4, 2, d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(static_cast<int32_t>(y), m)) return false;
    days = static_cast<double>(days_from_civil(y, m, d));
    seconds = 0;

    std::string_view rest = s.substr(year_digits + 6);
    if (rest.empty()) return true;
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

// A decimal number with an optional sign; "inf" or "infinity", and a number
// beyond a double (1e400), give an infinity, which renders as out of range.
// "nan" is no number: a missing value is "." or nothing.
bool parse_number(std::string_view s, double &out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s[0] == '+') return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (end != s.data() + s.size()) return false;
    if (error == std::errc::result_out_of_range) {
        // Too large (an infinity) or too small (zero or a subnormal) for a
        // double: strtod says which, with the sign.
        out = std::strtod(std::string(s).c_str(), nullptr);
        return true;
    }
    return error == std::errc() && !std::isnan(out);
}

bool parse_general(std::string_view text, InputKind kind, host::ValueUnit unit, double &value);

bool looks_iso(std::string_view s) {
    return s.size() >= 10 && is_digit(s[0]) && (s[4] == '-' || (s.size() > 5 && s[5] == '-'));
}

}  // namespace

const char *expected_value(InputKind kind) {
    switch (kind) {
        case InputKind::iso: return "not an ISO date or date-time";
        case InputKind::days:
        case InputKind::seconds: return "not a number";
        default: return "not a date, a date-time or a number";
    }
}

bool parse_other(std::string_view text, InputKind kind, host::ValueUnit unit, double &value) {
    return parse_general(text, kind, unit, value);
}

namespace {

// Everything but the two common cases (in values.h).
[[gnu::noinline]] bool parse_general(std::string_view text, InputKind kind, host::ValueUnit unit, double &value) {
    while (!text.empty() && is_input_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_input_space(text.back())) text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (text.empty() || text == ".") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }

    const bool in_seconds = unit == host::ValueUnit::seconds;
    if (kind == InputKind::iso || (kind != InputKind::days && kind != InputKind::seconds && looks_iso(text))) {
        double days, seconds;
        if (!parse_iso(text, days, seconds)) return false;
        value = in_seconds ? seconds_in_day(days, seconds) : days;
        return true;
    }
    double number;
    if (!parse_number(text, number)) return false;
    // Days beyond 1e303 overflow as seconds: an infinity, out of range as
    // the number itself is.
    value = in_unit(number, kind, unit);
    return true;
}

}  // namespace

}  // namespace calfmt::lib
