#include "weekday_date.h"

#include "bytes.h"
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

constexpr Piece kComma{", ", 2};
constexpr Piece kBlank{" ", 1};

// The texts are a few characters long: a plain loop beats a library call.
int32_t bounded_length(const char *text, int32_t room) {
    int32_t n = 0;
    while (n < room && text[n] != '\0') ++n;
    return n;
}

// The weekday date's pieces at a width: the weekday, then, in the date
// bands, ", " month " " day ", " year. Index 0, 2, 4 and 6 are the texts.
struct WeekdayDate {
    Piece pieces[7];
    int count;
};

// The opening of both layouts and the texts for the request's width; false
// when the common value check stops the routine (`status` holds its answer).
[[gnu::always_inline]] inline bool weekday_date_pieces(calfmt_request *request, DatePartTextsFn texts, DatePartTexts &parts,
                         WeekdayDate &out, calfmt_status &status) {
    if (!begin_render(request, kWeekdayDateBounds, status)) return false;
    // One walk to the table serves the weekday and the month name.
    const LocaleTable table = host_locale_table();
    const double value = *request->value;
    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, value);
    // A weekday number outside 1..7 has no name; it never reaches other texts.
    const LocaleText weekday = locale_entry(table, CALFMT_ITEM_WEEKDAY_NAME,
                                            trunc_int(host_calendar(CALFMT_CAL_WEEKDAY, value)), kWeekdayCount);
    const int32_t weekday_length = weekday.length < kWeekdayRoom ? weekday.length : kWeekdayRoom;

    const Band &band = band_for(kBands, request->width);
    out.pieces[0] = {weekday.chars, band.whole_weekday ? weekday_length : short_form(weekday_length)};
    out.count = 1;
    if (!band.date) return true;
    texts(parts, table, month, day, year);
    // The two-digit year is the text's last two characters.
    const int32_t year_shown = band.four_digit_year || parts.year_length < 2 ? parts.year_length : 2;
    out.pieces[1] = kComma;
    out.pieces[2] = {parts.month_name, band.whole_month ? parts.month_length : short_form(parts.month_length)};
    out.pieces[3] = kBlank;
    out.pieces[4] = {parts.day_text, parts.day_length};
    out.pieces[5] = kComma;
    out.pieces[6] = {parts.year_text + (parts.year_length - year_shown), year_shown};
    out.count = 7;
    return true;
}

// The day-first text straight from the pieces: weekday ", " day " " month
// " " year, right-justified. That is what rewriting slot 33's text gives
// when it fits the field, the weekday and month start with a character and
// hold no comma, the day is one or two characters without blanks or commas
// and the year ends in two characters; false otherwise, nothing written.
bool put_weekday_date_day_first(const WeekdayDate &date, const DatePartTexts &parts, char *field,
                                int32_t width) {
    if (date.count != 7) return false;
    const Piece &weekday = date.pieces[0], &month = date.pieces[2], &day = date.pieces[4], &year = date.pieces[6];
    if (weekday.length < 1 || month.length < 1 || weekday.chars[0] == ' ' || month.chars[0] == ' ') return false;
    // Both names searched before one test of the answers.
    if (holds(weekday, ',') | holds(month, ',')) return false;
    if (day.length < 1 || day.length > 2 || !plain_day(day)) return false;
    if (year.length < 2 || year.length > kDayFirstTailRoom || year.chars[year.length - 1] == ' ' ||
        year.chars[year.length - 2] == ' ')
        return false;
    if (weekday.length + month.length + day.length + year.length + 5 > width) return false;
    ComposedText::Buffer buffer;
    ComposedText text(buffer);
    text.put(weekday);
    text.put_comma();
    text.put_day_month_year(parts, month, year.length);
    return text.put_right(field, width);
}

// Slot 33's text in the date bands, composed; false, nothing written, when
// it does not go straight to the right end of the field.
bool put_weekday_date_composed(const WeekdayDate &date, const DatePartTexts &parts, char *field, int32_t width) {
    if (date.count != 7) return false;
    ComposedText::Buffer buffer;
    ComposedText text(buffer);
    text.put(date.pieces[0]);
    text.put_comma();
    text.put(date.pieces[2]);
    text.put_blank();
    text.put_day(parts);
    text.put_comma();
    text.put_year(parts, date.pieces[6].length);
    return text.put_right(field, width);
}

// The general day-first layout: slot 33's text, rewritten in place. "Weekday, "
// stays; the date behind it, all but the field's last character, is rewritten
// one character shorter and right-justified, which frees the position just
// behind "Weekday, "; the weekday part then moves one position right into it.
void put_weekday_date_rewritten(const WeekdayDate &date, char *field, int32_t width) {
    put_pieces_justified(date.pieces, date.count, field, width);
    const int32_t comma = find_byte(field, width, ',');
    if (comma < 0) return;
    const int32_t date_length = width - comma - 3;
    if (date_length > 0) fmt_move_day_first(field + comma + 2, date_length);
    // Only into a blank: text the rewrite left as it was (no day in front of
    // a comma) keeps all its characters.
    if (comma + 2 < width && field[comma + 2] == ' ') {
        std::memmove(field + 1, field, static_cast<size_t>(comma + 2));
        field[0] = ' ';
    }
}

// Slot 34's layout: the short way from the pieces where it applies
// (kShortWay), else slot 33's text rewritten.
template <bool kShortWay>
calfmt_status day_first_layout(calfmt_request *request, DatePartTextsFn texts) {
    calfmt_status status;
    DatePartTexts parts;
    WeekdayDate date;
    if (!weekday_date_pieces(request, texts, parts, date, status)) return status;
    if (!kShortWay || !put_weekday_date_day_first(date, parts, request->field, request->width)) {
        put_weekday_date_rewritten(date, request->field, request->width);
    }
    return ST_OK;
}

}  // namespace

void host_date_part_texts(DatePartTexts &out, LocaleTable, double month, double day, double year) {
    out.month_buffer[0] = out.day_buffer[0] = out.year_buffer[0] = '\0';
    host_date_texts(month, day, year, out.month_buffer, out.day_buffer, out.year_buffer);
    out.month_name = out.month_buffer;
    out.day_text = out.day_buffer;
    out.year_text = out.year_buffer;
    out.month_length = bounded_length(out.month_buffer, int32_t{sizeof out.month_buffer} - 1);
    out.day_length = bounded_length(out.day_buffer, int32_t{sizeof out.day_buffer} - 1);
    out.year_length = bounded_length(out.year_buffer, int32_t{sizeof out.year_buffer} - 1);
}

bool put_pieces_right(const Piece *pieces, int count, char *field, int32_t width) {
    int32_t length = 0;
    for (int i = 0; i < count; ++i) length += pieces[i].length;
    if (length <= 0 || length > width) return false;
    int first = 0;
    while (pieces[first].length == 0) ++first;
    int last = count - 1;
    while (pieces[last].length == 0) --last;
    if (pieces[first].chars[0] == ' ' || pieces[last].chars[pieces[last].length - 1] == ' ') return false;

    char *end = field + width;
    for (int i = last; i >= first; --i) {
        end -= pieces[i].length;
        move_bytes(end, pieces[i].chars, static_cast<size_t>(pieces[i].length));
    }
    fill_bytes(field, ' ', static_cast<size_t>(end - field));
    return true;
}

void put_pieces_justified(const Piece *pieces, int count, char *field, int32_t width) {
    if (put_pieces_right(pieces, count, field, width)) return;
    FieldLine line(field, width);
    for (int i = 0; i + 1 < count; ++i) line.put(pieces[i].chars, pieces[i].length);
    line.finish(pieces[count - 1].chars, pieces[count - 1].length);
    justify(field, width, 'R');
}

void FieldLine::finish(const char *text, int32_t length) {
    copy_padded(text, length, field_ + used_, width_ - used_);
    used_ = width_;
}

calfmt_status weekday_date_layout(calfmt_request *request, DatePartTextsFn texts) {
    calfmt_status status;
    DatePartTexts parts;
    WeekdayDate date;
    if (!weekday_date_pieces(request, texts, parts, date, status)) return status;
    if (!put_weekday_date_composed(date, parts, request->field, request->width))
        put_pieces_justified(date.pieces, date.count, request->field, request->width);
    return ST_OK;
}

calfmt_status weekday_date_day_first_layout(calfmt_request *request, DatePartTextsFn texts) {
    return day_first_layout<true>(request, texts);
}

calfmt_status weekday_date_day_first_general_layout(calfmt_request *request, DatePartTextsFn texts) {
    return day_first_layout<false>(request, texts);
}

}  // namespace calfmt
