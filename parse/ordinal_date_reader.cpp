// The year and the day of the year, three digits, with nothing between:
// "2024067", and below width 7 with the century cut, "24067".
#include "core/civil.h"
#include "parse/digits.h"

namespace calfmt::parse {

void read_ordinal_date(const ReaderContext &context, std::string_view field, Readings &readings) {
    const std::string_view core = core_of(field);
    if (core.size() < 5) return;
    const int32_t year = year_of(core.substr(0, core.size() - 3), context.pivot);
    const int32_t day_of_year = number_of(core.substr(core.size() - 3));
    if (year == kNoYear || day_of_year < 0) return;
    Reading r;
    r.kind = Kind::day;
    r.year = year;
    // Month and day from the day of the year; a day the year does not have
    // is left as month 0, a reading of no real day.
    const int32_t days = is_leap_year(year) ? 366 : 365;
    if (day_of_year >= 1 && day_of_year <= days && year >= kCivilFirstYear && year <= kCivilLastYear) {
        const CivilDate date = civil_from_days(
            static_cast<int32_t>(days_from_civil(year, 1, 1)) + day_of_year - 1);
        r.month = static_cast<int32_t>(date.month);
        r.day = static_cast<int32_t>(date.day);
    }
    readings.add(r);
}

}  // namespace calfmt::parse
