// One part of a date as a number, at every width: the day of the month, the
// day of the year, the month, the quarter, the weekday (1 from Sunday), or
// the year (two digits below width 4). At width 1 the months past 9 show as
// a letter, A to C (any case here: the render check decides).
#include "parse/digits.h"

namespace calfmt::parse {

void read_single_part(const ReaderContext &context, std::string_view field, Readings &readings) {
    const std::string_view core = core_of(field);
    int32_t n = number_of(core);
    if (context.format.slot == 28 && context.width == 1 && n < 0 && core.size() == 1) {
        const char letter = static_cast<char>(core[0] | 0x20);
        if (letter >= 'a' && letter <= 'c') n = letter - 'a' + 10;
    }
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
