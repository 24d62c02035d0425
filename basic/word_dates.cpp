#include "routines.h"

#include "date_part_texts.h"
#include "host_services.h"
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

// The word date's pieces at a width: the month, then, in the date bands,
// " " day ", " year. Index 0, 2 and 4 are the texts.
struct WordDate {
    Piece pieces[5];
    int count;
};

[[gnu::always_inline]] inline bool word_date_pieces(calfmt_request *request, DatePartTexts &parts, WordDate &out, calfmt_status &status) {
    if (!begin_render(request, kWordDateBounds, status)) return false;
    const LocaleTable table = host_locale_table();
    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, *request->value);
    fmt_date_part_texts(parts, table, month, day, year);
    // Never negative; saying so keeps the compiler from planning a move of a negative length.
    const int32_t month_length =
        parts.month_length < 0 ? 0 : (parts.month_length < kMonthRoom ? parts.month_length : kMonthRoom);
    const Band &band = band_for(kBands, request->width);
    out.pieces[0] = {parts.month_name, band.whole_month ? month_length : short_form(month_length)};
    out.count = 1;
    if (!band.date) return true;
    out.pieces[1] = {" ", 1};
    out.pieces[2] = {parts.day_text, parts.day_length};
    out.pieces[3] = {", ", 2};
    out.pieces[4] = {parts.year_text, parts.year_length};
    out.count = 5;
    return true;
}

// Day " " month " " year, right-justified: what moving the day in front of
// slot 36's text gives when that text fits the field, the month starts with
// a character and holds no comma, the day is one or two characters without
// blanks or commas and the year ends in a character; false otherwise,
// nothing written.
bool put_word_date_day_first(const WordDate &date, const DatePartTexts &parts, char *field, int32_t width) {
    if (date.count != 5) return false;
    const Piece &month = date.pieces[0], &day = date.pieces[2], &year = date.pieces[4];
    if (month.length < 1 || month.chars[0] == ' ' || holds(month, ',')) return false;
    if (day.length < 1 || day.length > 2 || !plain_day(day)) return false;
    if (year.length < 1 || year.length > kDayFirstTailRoom || year.chars[year.length - 1] == ' ') return false;
    if (month.length + day.length + year.length + 3 > width) return false;
    ComposedText::Buffer buffer;
    ComposedText text(buffer);
    text.put_day_month_year(parts, month, year.length);
    return text.put_right(field, width);
}

// Slot 36's text in the date bands, composed; false, nothing written, when
// it does not go straight to the right end of the field.
bool put_word_date_composed(const WordDate &date, const DatePartTexts &parts, char *field, int32_t width) {
    if (date.count != 5) return false;
    ComposedText::Buffer buffer;
    ComposedText text(buffer);
    text.put(date.pieces[0]);
    text.put_blank();
    text.put_day(parts);
    text.put_comma();
    text.put_year(parts, parts.year_length);
    return text.put_right(field, width);
}

// The general day-first word date: slot 36's text with the day moved in front.
void put_word_date_moved(const WordDate &date, char *field, int32_t width) {
    put_pieces_justified(date.pieces, date.count, field, width);
    fmt_move_day_first(field, width);
}

// Slot 37: the short way from the pieces where it applies (kShortWay), else
// slot 36's text with the day moved in front.
template <bool kShortWay>
calfmt_status render_word_date_day_first(calfmt_request *request) {
    calfmt_status status;
    DatePartTexts parts;
    WordDate date;
    if (!word_date_pieces(request, parts, date, status)) return status;
    if (!kShortWay || !put_word_date_day_first(date, parts, request->field, request->width)) {
        put_word_date_moved(date, request->field, request->width);
    }
    return ST_OK;
}

}  // namespace

calfmt_status fmt_weekday_date(calfmt_request *request) {
    return weekday_date_layout(request, fmt_date_part_texts);
}

calfmt_status fmt_weekday_date_day_first(calfmt_request *request) {
    return weekday_date_day_first_layout(request, fmt_date_part_texts);
}

calfmt_status fmt_word_date(calfmt_request *request) {
    calfmt_status status;
    DatePartTexts parts;
    WordDate date;
    if (!word_date_pieces(request, parts, date, status)) return status;
    if (!put_word_date_composed(date, parts, request->field, request->width))
        put_pieces_justified(date.pieces, date.count, request->field, request->width);
    return ST_OK;
}

calfmt_status fmt_word_date_day_first(calfmt_request *request) {
    return render_word_date_day_first<true>(request);
}

calfmt_status word_date_day_first_general(calfmt_request *request) {
    return render_word_date_day_first<false>(request);
}

}  // namespace calfmt
