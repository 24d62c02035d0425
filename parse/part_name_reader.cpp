// A weekday or a month name on its own: the name right-justified, or its
// beginning where the field is narrower than the name. Every name the word
// begins is proposed; the render check keeps the one that shows this text.
#include "parse/reader.h"
#include "parse/word_scan.h"

namespace calfmt::parse {

void read_part_name(const ReaderContext &context, std::string_view field, Readings &readings) {
    const std::string_view word = field.substr(scan::leading_blanks(field));
    if (word.empty()) return;
    Reading reading;
    if (context.format.slot == 10) {
        reading.kind = Kind::weekday;
        scan::add_weekdays(context.names.weekdays_matching(word), reading, readings);
        return;
    }
    reading.kind = Kind::month_of_year;
    scan::add_months(context.names.months_matching(word), reading, readings);
}

}  // namespace calfmt::parse
