#include "word_dates.h"

#include "date_part_texts.h"
#include "move_day_first.h"
#include "primitives.h"
#include "request.h"
#include "split_date.h"
#include "weekday_date.h"

namespace calfmt {
namespace {

constexpr Bounds kWordDateBounds{3, 32, 31};
constexpr int32_t kMonthRoom = 19;  // a longer month name is cut in the word date

// What the word date shows from a width on; the bands fit month names of up
// to nine characters, a two-digit day and a four-digit year.
struct Band {
    int32_t from_width;
    bool whole_month;
    bool date;  // day and year behind the month
};
constexpr Band kBands[] = {
    {3, false, false},   // Mon
    {9, true, false},    // Month
    {12, false, true},   // Mon D, YYYY
    {18, true, true},    // Month D, YYYY
};

// The texts source of calbasic: its own month name, day and year texts.
void part_texts(double month, double day, double year, char *month_name, char *day_text,
                char *year_text) {
    (void)fmt_date_part_texts(month, day, year, month_name, day_text, year_text);
}

}  // namespace

calfmt_status fmt_weekday_date(calfmt_request *request) {
    return weekday_date_layout(request, part_texts);
}

calfmt_status fmt_weekday_date_day_first(calfmt_request *request) {
    return weekday_date_day_first_layout(request, part_texts);
}

calfmt_status fmt_word_date(calfmt_request *request) {
    calfmt_status status;
    if (!begin_render(request, kWordDateBounds, status)) return status;
    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, *request->value);
    DatePartTexts parts;
    fetch_date_part_texts(part_texts, month, day, year, parts);
    const int32_t month_length = parts.month_length < kMonthRoom ? parts.month_length : kMonthRoom;

    const Band &band = band_for(kBands, request->width);
    FieldLine line(request->field, request->width);
    line.put(parts.month_name, band.whole_month ? month_length : short_form(month_length));
    if (!band.date) {
        line.finish(nullptr, 0);
    } else {
        line.put(" ", 1);
        line.put(parts.day_text, parts.day_length);
        line.put(", ", 2);
        line.finish(parts.year_text, parts.year_length);
    }
    justify(request->field, request->width, 'R');
    return ST_OK;
}

calfmt_status fmt_word_date_day_first(calfmt_request *request) {
    const calfmt_status bounds = check_bounds(*request, kWordDateBounds);
    if (bounds != ST_OK) return bounds;
    const calfmt_status status = fmt_word_date(request);
    if (status != ST_OK) return status;
    (void)fmt_move_day_first(request->field, request->width);
    return ST_OK;
}

}  // namespace calfmt
