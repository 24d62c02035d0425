// Which family reads which format.
#include "parse/reader.h"

namespace calfmt::parse {

Reader reader_for(const host::FormatInfo &format) {
    // Slot 0 holds formats known by name rather than by number: DTDATE takes the abbreviated-name
    // reader, and every other slot-0 name falls to the text-date reader, as DTWKDATX does.
    if (format.slot == 0) return format.name == "DTDATE" ? read_abbrev_date : read_text_date;
    switch (format.slot) {
    case 1: case 29: case 52: return read_abbrev_date;
    case 10: case 27: return read_part_name;
    case 33: case 34: case 36: case 37: return read_text_date;
    case 30: return read_era_date;
    case 2: case 12: case 28: case 31: case 35: case 38: return read_single_part;
    case 11: case 13: return read_ordinal_date;
    case 21: case 22: case 23: case 24: case 25: case 26:
    case 39: case 40: case 41: case 49: case 50: case 51: return read_month_year;
    case 32: case 53: case 54: case 55: case 56: case 57: case 58:
    case 59: case 60: case 61: case 62: case 63: case 64: return read_year_quarter;
    // Any slot not matched above lands here, including numbers outside the three ranges listed.
    default: return read_numeric_date;  // 3-9, 14-20, 42-48
    }
}

}  // namespace calfmt::parse
