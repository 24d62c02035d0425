// The weekday-date layouts: weekday, month day, year; and the same text with
// the day in front of the month. One source, compiled into calbasic and into
// the DTWKDATX module; what differs between them is where the month name, day
// text and year text come from, and that is passed in.
#pragma once

#include <calfmt/calfmt.h>

#include <cstdint>
#include <cstring>

namespace calfmt {

// Fills the month name (32 bytes), day text (16) and year text (8) of a date
// as zero-terminated texts: calbasic builds them from the locale table, the
// DTWKDATX module asks the host's date-texts service.
using DatePartTextsFn = void (*)(double month, double day, double year, char *month_name,
                                 char *day_text, char *year_text);

// Slot 33's layout with the given texts source: bounds 3..37 (decimals
// 0..36) when validated, the common value check, then the text for the width,
// right-justified. Any width is safe; a text longer than the field is cut.
calfmt_status weekday_date_layout(calfmt_request *request, DatePartTextsFn texts);

// Slot 34's layout: slot 33's text with the day moved in front of the month.
calfmt_status weekday_date_day_first_layout(calfmt_request *request, DatePartTextsFn texts);

// ---- Shared with calbasic's word date ----

// The three texts of a date as a texts source left them. Whatever the source
// wrote, each text ends inside its buffer (a text that filled its buffer is cut
// by one character) and its length is known.
struct DatePartTexts {
    char month_name[32];
    char day_text[16];
    char year_text[8];
    int32_t month_length;
    int32_t day_length;
    int32_t year_length;
};
void fetch_date_part_texts(DatePartTextsFn texts, double month, double day, double year,
                           DatePartTexts &out);

// The short form of a name: its first three characters, or all it has.
inline int32_t short_form(int32_t length) { return length < 3 ? length : 3; }

// The band of a width: the last one that starts at or below it; widths below
// every band (unvalidated) get the first.
template <class Band, size_t N>
const Band &band_for(const Band (&bands)[N], int32_t width) {
    size_t i = N - 1;
    while (i > 0 && width < bands[i].from_width) --i;
    return bands[i];
}

// Writes a text into a field from its left edge, never past its end.
class FieldLine {
public:
    FieldLine(char *field, int32_t width) : field_(field), width_(width > 0 ? width : 0) {}

    void put(const char *text, int32_t length) {
        const int32_t room = width_ - used_;
        const int32_t n = length < room ? length : room;
        if (n <= 0) return;
        std::memcpy(field_ + used_, text, static_cast<size_t>(n));
        used_ += n;
    }

    // The last text, cut at the field's end, and blanks behind it.
    void finish(const char *text, int32_t length);

private:
    char *field_;
    int32_t width_;
    int32_t used_ = 0;
};

}  // namespace calfmt
