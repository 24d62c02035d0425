#include "weekday_date.h"

#include "host_services.h"
#include "move_day_first.h"
#include "numbers.h"
#include "primitives.h"
#include "request.h"
#include "split_date.h"

namespace calfmt {
namespace {

constexpr Bounds kWeekdayDateBounds{3, 37, 36};
constexpr int32_t kWeekdayRoom = 24;  // a longer weekday name is cut
constexpr int32_t kWeekdayCount = 7;

// What the text shows from a width on. The bands fit names of up to nine
// characters: with such names, a two-digit day and a four-digit year each
// text fills the smallest width of its band exactly.
struct Band {
    int32_t from_width;
    bool whole_weekday;
    bool date;  // month, day and year behind the weekday
    bool whole_month;
    bool four_digit_year;
};
constexpr Band kBands[] = {
    {3, false, false, false, false},  // Wkd
    {9, true, false, false, false},   // Weekday
    {15, false, true, false, false},  // Wkd, Mon D, YY
    {17, false, true, false, true},   // Wkd, Mon D, YYYY
    {23, true, true, false, true},    // Weekday, Mon D, YYYY
    {29, true, true, true, true},     // Weekday, Month D, YYYY
};

// The texts are a few characters long: a plain loop beats a library call.
int32_t bounded_length(const char *text, int32_t room) {
    int32_t n = 0;
    while (n < room && text[n] != '\0') ++n;
    return n;
}

}  // namespace

void fetch_date_part_texts(DatePartTextsFn texts, double month, double day, double year,
                           DatePartTexts &out) {
    out.month_name[0] = out.day_text[0] = out.year_text[0] = '\0';
    texts(month, day, year, out.month_name, out.day_text, out.year_text);
    out.month_length = bounded_length(out.month_name, int32_t{sizeof out.month_name} - 1);
    out.day_length = bounded_length(out.day_text, int32_t{sizeof out.day_text} - 1);
    out.year_length = bounded_length(out.year_text, int32_t{sizeof out.year_text} - 1);
}

void FieldLine::finish(const char *text, int32_t length) {
    copy_padded(text, length, field_ + used_, width_ - used_);
    used_ = width_;
}

calfmt_status weekday_date_layout(calfmt_request *request, DatePartTextsFn texts) {
    calfmt_status status;
    if (!begin_render(request, kWeekdayDateBounds, status)) return status;
    const double value = *request->value;
    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, value);
    // A weekday number outside 1..7 has no name; it never reaches other texts.
    const LocaleText weekday = locale_entry(host_locale_table(), CALFMT_ITEM_WEEKDAY_NAME,
                                            trunc_int(host_calendar(CALFMT_CAL_WEEKDAY, value)),
                                            kWeekdayCount);
    const int32_t weekday_length = weekday.length < kWeekdayRoom ? weekday.length : kWeekdayRoom;

    const Band &band = band_for(kBands, request->width);
    FieldLine line(request->field, request->width);
    line.put(weekday.chars, band.whole_weekday ? weekday_length : short_form(weekday_length));
    if (!band.date) {
        line.finish(nullptr, 0);
    } else {
        DatePartTexts parts;
        fetch_date_part_texts(texts, month, day, year, parts);
        line.put(", ", 2);
        line.put(parts.month_name, band.whole_month ? parts.month_length : short_form(parts.month_length));
        line.put(" ", 1);
        line.put(parts.day_text, parts.day_length);
        line.put(", ", 2);
        // The two-digit year is the text's last two characters.
        const int32_t year_shown =
            band.four_digit_year || parts.year_length < 2 ? parts.year_length : 2;
        line.finish(parts.year_text + (parts.year_length - year_shown), year_shown);
    }
    justify(request->field, request->width, 'R');
    return ST_OK;
}

calfmt_status weekday_date_day_first_layout(calfmt_request *request, DatePartTextsFn texts) {
    const calfmt_status bounds = check_bounds(*request, kWeekdayDateBounds);
    if (bounds != ST_OK) return bounds;
    const calfmt_status status = weekday_date_layout(request, texts);
    if (status != ST_OK) return status;

    // "Weekday, " stays; the date behind it, all but the field's last
    // character, is rewritten one character shorter and right-justified,
    // which frees the position just behind "Weekday, "; the weekday part
    // then moves one position right into it.
    char *field = request->field;
    const int32_t width = request->width;
    const int32_t comma = find_byte(field, width, ',');
    if (comma < 0) return ST_OK;
    const int32_t date_length = width - comma - 3;
    if (date_length > 0) (void)fmt_move_day_first(field + comma + 2, date_length);
    // Only into a blank: text the rewrite left as it was (no day in front of
    // a comma) keeps all its characters.
    if (comma + 2 < width && field[comma + 2] == ' ') {
        std::memmove(field + 1, field, static_cast<size_t>(comma + 2));
        field[0] = ' ';
    }
    return ST_OK;
}

}  // namespace calfmt
