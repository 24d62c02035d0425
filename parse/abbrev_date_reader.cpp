// Dates with a three-letter month abbreviation: day, abbreviation and year
// (ddMMMyyyy and its narrower forms, DTDATE the same), abbreviation and year
// (MMMyy), year and abbreviation (yyyyMMM). The abbreviation is looked up in
// the names' per-position tables, so the hot ddMMMyyyy costs a few loads.
#include "parse/reader.h"
#include "parse/word_scan.h"

namespace calfmt::parse {

namespace {

// Day first: ddMMM, ddMMMyy, ddMMMyyyy, dd-MMM-yyyy; widths 6, 8 and 10 put
// one blank in front.
void read_day_first(const ReaderContext &context, std::string_view field, Readings &readings) {
    std::string_view text = field;
    if (text.size() % 2 == 0 && text.size() <= 10) {
        if (text.empty() || text[0] != ' ') return;
        text.remove_prefix(1);
    }
    Reading reading;
    reading.day = scan::digits<2>(text, 0);
    if (reading.day < 0) return;
    std::size_t at = 2;
    const bool hyphens = text.size() == 11;
    if (hyphens && (text[2] != '-' || text[6] != '-')) return;
    if (hyphens) at = 3;
    if (text.size() < at + 3) return;
    const uint16_t months = context.names.months_abbreviated(text.data() + at);
    if (!months) return;
    at += 3 + (hyphens ? 1 : 0);
    switch (text.size()) {
    case 5:
        reading.kind = Kind::month_day;
        break;
    case 7: {
        const int32_t yy = scan::digits<2>(text, at);
        if (yy < 0) return;
        reading.year = window_year(yy, context.pivot);
        break;
    }
    case 9: case 11:
        reading.year = scan::digits<4>(text, at);
        if (reading.year < 0) return;
        break;
    default:
        return;
    }
    scan::add_months(months, reading, readings);
}

// Abbreviation first: MMMyy, _MMMyy, MMMyyyy.
void read_month_first(const ReaderContext &context, std::string_view field, Readings &readings) {
    std::string_view text = field;
    if (text.size() == 6) {
        if (text[0] != ' ') return;
        text.remove_prefix(1);
    }
    if (text.size() < 5) return;
    const uint16_t months = context.names.months_abbreviated(text.data());
    Reading reading;
    reading.kind = Kind::month;
    if (text.size() == 5) {
        const int32_t yy = scan::digits<2>(text, 3);
        if (yy < 0) return;
        reading.year = window_year(yy, context.pivot);
    } else {
        reading.year = scan::digits<4>(text, 3);
        if (reading.year < 0) return;
    }
    scan::add_months(months, reading, readings);
}

// Year first: the year right-justified in front of the last three places,
// two digits below width 7.
void read_year_first(const ReaderContext &context, std::string_view field, Readings &readings) {
    if (field.size() < 5) return;
    const std::size_t start = scan::leading_blanks(field);
    if (start >= field.size() - 3) return;
    const std::string_view shown = field.substr(start, field.size() - 3 - start);
    if (shown.size() > 5 || scan::digit_run(shown, 0) != shown.size()) return;
    Reading reading;
    reading.kind = Kind::month;
    if (field.size() < 7) {
        if (shown.size() != 2) return;
        reading.year = window_year(scan::digits(shown, 0, 2), context.pivot);
    } else {
        reading.year = scan::digits(shown, 0, shown.size());
    }
    scan::add_months(context.names.months_abbreviated(field.data() + field.size() - 3), reading, readings);
}

}  // namespace

void read_abbrev_date(const ReaderContext &context, std::string_view field, Readings &readings) {
    switch (context.format.slot) {
    case 29: read_month_first(context, field, readings); break;
    case 52: read_year_first(context, field, readings); break;
    default: read_day_first(context, field, readings); break;  // slot 1 and DTDATE
    }
}

}  // namespace calfmt::parse
