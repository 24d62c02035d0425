// Calendar answers from std::chrono's proleptic Gregorian calendar.
//
// Host day numbers are days since 1960-01-01. std::chrono::year holds
// -32767..32767, so the host can place the days of those years and no others:
// anything outside (or not finite) answers missing. The modules only ever ask
// about days -138061..6589335 (1582-01-01..20000-12-26), well inside.
#include "calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace calfmt::host::calendar {
namespace {

// This namespace has its own year(), month() and weekday(), so every chrono
// name is written in full.
namespace chr = std::chrono;
using chr::sys_days;
using chr::year_month_day;

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

constexpr sys_days kEpoch = sys_days{chr::year{1960} / chr::January / 1};

// First and last host day that std::chrono::year can hold.
constexpr double kFirstDay = double((sys_days{chr::year::min() / chr::January / 1} - kEpoch).count());
constexpr double kLastDay = double((sys_days{chr::year::max() / chr::December / 31} - kEpoch).count());
static_assert(kFirstDay == -12683775 && kLastDay == 11252390);

// The day that `day` falls in; none for missing values and days past the
// years std::chrono can hold. The range test comes before any conversion to
// an integer, so a huge value never overflows.
std::optional<sys_days> to_date(double day) {
    if (!std::isfinite(day)) return std::nullopt;
    const double whole = std::floor(day);  // a fraction of a day counts as the day it is in
    if (whole < kFirstDay || whole > kLastDay) return std::nullopt;
    return kEpoch + chr::days{static_cast<chr::days::rep>(whole)};  // whole: [-12683775, 11252390]
}

// Day of year of `date` in `y`: [1, 366].
int day_of_year(sys_days date, chr::year y) {
    return static_cast<int>((date - sys_days{y / chr::January / 1}).count()) + 1;
}

double with_date(double day, double (*answer)(sys_days)) {
    const std::optional<sys_days> date = to_date(day);
    return date ? answer(*date) : kMissing;
}

// Decimal text of the integer part of `value`, cut to `size - 1` characters
// and terminated; empty when the value is missing.
void put_number(char *out, std::size_t size, double value) {
    out[0] = '\0';
    if (!std::isfinite(value)) return;
    char digits[400];  // the widest double written without exponent: 309 digits and a sign
    const int length = std::snprintf(digits, sizeof digits, "%.0f", std::trunc(value) + 0.0);  // + 0.0: no "-0"
    if (length <= 0) return;
    const std::size_t kept = std::min(static_cast<std::size_t>(length), size - 1);
    std::memcpy(out, digits, kept);
    out[kept] = '\0';
}

void put_text(char *out, std::size_t size, const std::string &text) {
    const std::size_t kept = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), kept);
    out[kept] = '\0';
}

}  // namespace

double day_of_month(double day) {
    return with_date(day, [](sys_days d) {
        return double(unsigned{year_month_day{d}.day()});  // [1, 31]
    });
}

double ordinal_date(double day) {
    return with_date(day, [](sys_days d) {
        const chr::year y = year_month_day{d}.year();                      // [-32767, 32767]
        return double(int{y}) * 1000 + double(day_of_year(d, y));    // y * 1000 + [1, 366]
    });
}

double month(double day) {
    return with_date(day, [](sys_days d) {
        return double(unsigned{year_month_day{d}.month()});  // [1, 12]
    });
}

double quarter(double day) {
    return with_date(day, [](sys_days d) {
        return double((unsigned{year_month_day{d}.month()} - 1) / 3 + 1);  // [1, 4]
    });
}

double weekday(double day) {
    return with_date(day, [](sys_days d) {
        return double(chr::weekday{d}.c_encoding() + 1);  // [1, 7], Sunday is 1
    });
}

double year(double day) {
    return with_date(day, [](sys_days d) {
        return double(int{year_month_day{d}.year()});  // [-32767, 32767]
    });
}

void split(double *year_out, double *month_out, double *day_out, double ordinal) {
    *year_out = *month_out = *day_out = kMissing;
    if (!std::isfinite(ordinal)) return;
    // A fraction of a day counts as the day it is in, as for day values.
    const double whole = std::floor(ordinal);
    const double y = std::floor(whole / 1000);  // ordinal -995 is day 5 of year -1
    const double doy = whole - y * 1000;        // [0, 999]
    if (y < double(int{chr::year::min()}) || y > double(int{chr::year::max()})) return;
    const chr::year cy{static_cast<int>(y)};
    const int days_in_year = cy.is_leap() ? 366 : 365;
    if (doy < 1 || doy > days_in_year) return;
    const year_month_day date{sys_days{cy / chr::January / 1} + chr::days{static_cast<chr::days::rep>(doy) - 1}};
    *year_out = y;
    *month_out = double(unsigned{date.month()});  // [1, 12]
    *day_out = double(unsigned{date.day()});      // [1, 31]
}

void date_texts(double month_number, double day, double year_number, char *month_name32,
                char *day_text16, char *year_text8, const LocaleTexts &texts) {
    // Only a whole month 1..12 names a month; anything else has no name.
    if (month_number >= 1 && month_number <= 12 && month_number == std::floor(month_number)) {
        put_text(month_name32, 32, texts.month_names[static_cast<std::size_t>(month_number) - 1]);
    } else {
        month_name32[0] = '\0';
    }
    put_number(day_text16, 16, day);
    put_number(year_text8, 8, year_number);
}

}  // namespace calfmt::host::calendar
