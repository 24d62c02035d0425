// One part of a date as a number, at every width: the day of the month, the
// day of the year, the month, the quarter, the weekday (1 from Sunday), or
// the year (two digits below width 4).
#include "digits.h"

namespace calfmt::parse {

void read_single_part(const ReaderContext &context, std::string_view field, Readings &readings) {
    const std::string_view core = core_of(field);
    const int32_t n = number_of(core);
    if (n < 0) return;
    Reading r;
    switch (context.format.slot) {
    case 2: r.kind = Kind::day_of_month, r.day = n; break;
    case 12: r.kind = Kind::day_of_year, r.day = n; break;
    case 28: r.kind = Kind::month_of_year, r.month = n; break;
    case 31: r.kind = Kind::quarter_of_year, r.quarter = n; break;
    case 35: r.kind = Kind::weekday, r.weekday = n; break;
    case 38: r.kind = Kind::year, r.year = year_of(core, context.pivot); break;
    default: return;
    }
    readings.add(r);
}

}  // namespace calfmt::parse
