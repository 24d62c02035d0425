// A month and its year in digits, either first, with a separator ("12M2024",
// "12:2024", "2024-12") or none ("122024", "202412"). Below width 7 (6
// without a separator) the year shows two digits.
#include "parse/digits.h"

namespace calfmt::parse {

void read_month_year(const ReaderContext &context, std::string_view field, Readings &readings) {
    const int slot = context.format.slot;
    const bool year_first = slot >= 39;
    std::string_view runs[2];
    int count = 0;
    if (!digit_runs(core_of(field), runs, 2, count)) return;
    std::string_view month, year;
    if (count == 2) {
        month = runs[year_first ? 1 : 0], year = runs[year_first ? 0 : 1];
    } else {
        // No separator: the month is the two digits at its end of the text.
        const std::string_view s = runs[0];
        if (s.size() < 4) return;
        month = year_first ? s.substr(s.size() - 2) : s.substr(0, 2);
        year = year_first ? s.substr(0, s.size() - 2) : s.substr(2);
    }
    Reading r;
    r.kind = Kind::month;
    r.month = number_of(month);
    r.year = year_of(year, context.pivot);
    readings.add(r);
}

}  // namespace calfmt::parse
