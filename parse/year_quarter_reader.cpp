// A year and its quarter: the quarter a digit or a Roman numeral (I to IV)
// at the end, after a separator ("2024Q4", "2024:4", "2005-III") or none
// ("20244", "2024IV"); below the widths of a four-digit year, the year shows
// two digits. The Roman quarter alone ("IV") names a quarter of no year.
#include "parse/digits.h"

namespace calfmt::parse {

namespace {

// The quarter of a Roman numeral, any case; 0 when it is none.
int32_t roman_quarter(std::string_view s) {
    char folded[3];
    if (s.empty() || s.size() > 3) return 0;
    for (std::size_t i = 0; i < s.size(); ++i) folded[i] = static_cast<char>(s[i] | 0x20);
    const std::string_view r(folded, s.size());
    if (r == "i") return 1;
    if (r == "ii") return 2;
    if (r == "iii") return 3;
    if (r == "iv") return 4;
    return 0;
}

bool is_roman_letter(char c) { return c == 'I' || c == 'V' || c == 'i' || c == 'v'; }

}  // namespace

void read_year_quarter(const ReaderContext &context, std::string_view field, Readings &readings) {
    std::string_view core = core_of(field);
    Reading r;
    if (context.format.slot == 32) {
        r.kind = Kind::quarter_of_year;
        r.quarter = roman_quarter(core);
        if (r.quarter != 0) readings.add(r);
        return;
    }
    // The quarter from the end: one digit, or the Roman letters.
    std::size_t q = core.size();
    if (q > 0 && is_digit(core[q - 1])) {
        --q;
        r.quarter = core[q] - '0';
    } else {
        while (q > 0 && is_roman_letter(core[q - 1])) --q;
        r.quarter = roman_quarter(core.substr(q));
        if (r.quarter == 0) return;
    }
    // One separator or none, then the year's digits.
    std::string_view year = core.substr(0, q);
    if (!year.empty() && !is_digit(year.back())) year.remove_suffix(1);
    r.kind = Kind::quarter;
    r.year = year_of(year, context.pivot);
    if (r.year == kNoYear) return;
    readings.add(r);
}

}  // namespace calfmt::parse
