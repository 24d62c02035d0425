// Dates of the Japanese era calendar: the era's initial, the year within
// the era, month and day, two digits each, with a full stop and slashes at
// some widths (E.YY/MM/DD at 10 down to YY at 2). A period that begins with
// its era (the first era year, the era's first month) begins on the era's
// first day, not on the 1st.
#include <iterator>

#include "core/era_table.h"
#include "parse/reader.h"
#include "parse/word_scan.h"

namespace calfmt::parse {

namespace {

const Era *era_of(char initial) {
    for (const Era &era : kEras)
        if (fold(initial) == fold(era.initial)) return &era;
    return nullptr;
}

// Where each width puts its parts: the initial (or none at width 2), a full
// stop after it, the separator in front of month and day.
struct Shape {
    bool initial, stop;
    char before_month, before_day;  // 0: no such part; 1: the part without a separator
};

Shape shape_of(std::size_t width) {
    switch (width) {
    case 2: return {false, false, 0, 0};
    case 3: return {true, false, 0, 0};
    case 4: return {true, true, 0, 0};
    case 5: return {true, false, 1, 0};
    case 6: return {true, false, '/', 0};
    case 7: return {true, false, 1, 1};
    case 8: return {true, true, 1, 1};
    case 9: return {true, false, '/', '/'};
    default: return {true, true, '/', '/'};
    }
}

// The separator (if any) and two digits at `at`; -1 when they are not there.
int32_t part_at(std::string_view field, std::size_t &at, char separator) {
    if (separator != 1) {
        if (at >= field.size() || field[at] != separator) return -1;
        ++at;
    }
    const int32_t value = scan::digits(field, at, 2);
    at += 2;
    return value;
}

}  // namespace

void read_era_date(const ReaderContext &, std::string_view field, Readings &readings) {
    if (field.size() < 2 || field.size() > 10) return;
    const Shape shape = shape_of(field.size());
    std::size_t at = 0;
    const Era *era = nullptr;
    if (shape.initial) {
        era = era_of(field[at++]);
        if (!era) return;
        if (shape.stop && field[at++] != '.') return;
    }
    Reading reading;
    // Past era year 99 the year shows as two asterisks: any of the years
    // from there on, more of them than a text can settle.
    if (era && field.substr(at, 2) == "**") {
        reading.kind = Kind::year;
        for (std::size_t n = 0; n <= Readings::kRoom; ++n) {
            reading.year = era->first_year + 99 + static_cast<int32_t>(n);
            readings.add(reading);
        }
        return;
    }
    const int32_t era_year = scan::digits(field, at, 2);
    at += 2;
    if (era_year < 0) return;
    if (!era) {
        // Without its initial the year names no day; the last era, which
        // has every year from 01 to 99, shows that the text is one.
        const Era &last = kEras[std::size(kEras) - 1];
        reading.kind = Kind::era_year;
        reading.year = last.first_year + era_year - 1;
        if (era_year == 1) reading.month = last.first_month, reading.day = last.first_dom;
        readings.add(reading);
        return;
    }
    reading.year = era->first_year + era_year - 1;
    if (!shape.before_month) {
        reading.kind = Kind::year;
        if (era_year == 1) reading.month = era->first_month, reading.day = era->first_dom;
        readings.add(reading);
        return;
    }
    reading.month = part_at(field, at, shape.before_month);
    if (reading.month < 0) return;
    if (!shape.before_day) {
        reading.kind = Kind::month;
        if (reading.year == era->first_year && reading.month == era->first_month) reading.day = era->first_dom;
        readings.add(reading);
        return;
    }
    reading.kind = Kind::day;
    reading.day = part_at(field, at, shape.before_day);
    if (reading.day < 0) return;
    readings.add(reading);
}

}  // namespace calfmt::parse
