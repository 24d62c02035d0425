// The text dates, described once: the weekday date (slot 33, and with the
// day first slot 34 and DTWKDATX) and the word date (slot 36, and with the
// day first slot 37). Each is a row of pieces, [weekday ", "] month " " day
// ", " year, that a band of widths shortens; a style says which pieces a
// date has, its bands, bounds and name rooms. One driver lays every style
// out: from the pieces when they are plain and fit, by the general rewrite
// otherwise. What differs between the modules, where the month name, day
// and year texts come from, is passed in. Compiled into calbasic and into
// the DTWKDATX module.
#pragma once

#include <calfmt/calfmt.h>

#include <cstdint>

#include "frame/host_services.h"
#include "layouts/move_day_first.h"
#include "frame/numbers.h"
#include "frame/request.h"
#include "layouts/split_date.h"
#include "layouts/text_pieces.h"

namespace calfmt {

// ---- The description: styles and bands ----

enum class NameForm : uint8_t { none, short_form, whole };

// What a text date shows from a width on.
struct TextDateBand {
    int32_t from_width;
    NameForm weekday;
    NameForm month;
    bool day_and_year;     // " " day ", " year behind the month
    bool four_digit_year;  // else the year text's last two characters
};

struct TextDateStyle {
    Bounds bounds;
    bool weekday;          // the weekday and ", " stand in front
    int32_t weekday_room;  // a longer weekday name is cut
    int32_t month_room;    // a longer month name is cut
    const TextDateBand *bands;
    int32_t band_count;

    // The band of a width: the last one that starts at or below it; widths
    // below every band (unvalidated) get the first.
    constexpr const TextDateBand &band_for(int32_t width) const {
        int32_t i = band_count - 1;
        while (i > 0 && width < bands[i].from_width) --i;
        return bands[i];
    }
};

// The bands fit names of up to nine characters: with such names, a two-digit
// day and a four-digit year each text fills the smallest width of its band.
inline constexpr TextDateBand kWeekdayDateBands[] = {
    {3, NameForm::short_form, NameForm::none, false, false},       // Wkd
    {9, NameForm::whole, NameForm::none, false, false},            // Weekday
    {15, NameForm::short_form, NameForm::short_form, true, false},  // Wkd, Mon D, YY
    {17, NameForm::short_form, NameForm::short_form, true, true},   // Wkd, Mon D, YYYY
    {23, NameForm::whole, NameForm::short_form, true, true},        // Weekday, Mon D, YYYY
    {29, NameForm::whole, NameForm::whole, true, true},             // Weekday, Month D, YYYY
};
inline constexpr TextDateBand kWordDateBands[] = {
    {3, NameForm::none, NameForm::short_form, false, true},  // Mon
    {9, NameForm::none, NameForm::whole, false, true},       // Month
    {12, NameForm::none, NameForm::short_form, true, true},  // Mon D, YYYY
    {18, NameForm::none, NameForm::whole, true, true},       // Month D, YYYY
};

// Slots 33 and 34, DTWKDATX: bounds 3..37 (decimals 0..36) when validated.
// The month name is as long as its texts source gives it (31 at the most).
inline constexpr TextDateStyle kWeekdayDate{{3, 37, 36}, true, 24, 31, kWeekdayDateBands, 6};
// Slots 36 and 37: bounds 3..32 (decimals 0..31); the month name is cut at 19.
inline constexpr TextDateStyle kWordDate{{3, 32, 31}, false, 0, 19, kWordDateBands, 4};

// ---- The driver ----

// Whether a style's bands show the year's last two digits anywhere: where
// none does, the year shown is the whole year text, a constant the compiler
// folds into each routine.
constexpr bool shows_two_digit_years(const TextDateStyle &style) {
    for (int32_t i = 0; i < style.band_count; ++i)
        if (style.bands[i].day_and_year && !style.bands[i].four_digit_year) return true;
    return false;
}

// A text date's named pieces at a width, each read in place where its text
// lies (the locale table, the texts source's buffers). In the row they make,
// [weekday ", "] month [" " day ", " year], only the texts vary, so the
// common case composes them by name; the general way builds the row
// (text_date.cpp). Pieces the band does not show are left unset.
struct TextDate {
    Piece weekday;     // the styles with a weekday
    Piece month;       // when month_shown
    Piece day, year;   // when full
    bool month_shown;  // else the weekday alone
    bool full;         // every piece of the style's widest band, day and year included
};

// The opening of every text date and its pieces for the request's width:
// bounds, the common value check, one walk to the locale table for the
// names, the parts of the day, the weekday, then the texts. False when the
// opening stops the routine (`status` holds its answer).
template <const TextDateStyle &kStyle>
[[gnu::always_inline]] inline bool text_date_pieces(calfmt_request *request, DatePartTextsFn texts,
                                                    DatePartTexts &parts, TextDate &out, calfmt_status &status) {
    if (!begin_render(request, kStyle.bounds, status)) return false;
    const LocaleTable table = host_locale_table();
    const double value = *request->value;
    double year, month, day;
    (void)fmt_split_date(&year, &month, &day, value);
    const TextDateBand &band = kStyle.band_for(request->width);
    out.month_shown = band.month != NameForm::none;
    out.full = band.day_and_year;
    if constexpr (kStyle.weekday) {
        // A weekday number outside 1..7 has no name; it never reaches other texts.
        const LocaleText weekday =
            locale_entry(table, CALFMT_ITEM_WEEKDAY_NAME, trunc_int(host_calendar(CALFMT_CAL_WEEKDAY, value)), 7);
        const int32_t length = weekday.length < kStyle.weekday_room ? weekday.length : kStyle.weekday_room;
        out.weekday = {weekday.chars, band.weekday == NameForm::whole ? length : short_form(length)};
        if (!out.month_shown) return true;
    }
    texts(parts, table, month, day, year);
    // Never negative; saying so keeps the compiler from planning a move of a negative length.
    const int32_t month_length = parts.month_length < 0 ? 0
                                 : (parts.month_length < kStyle.month_room ? parts.month_length : kStyle.month_room);
    out.month = {parts.month_name, band.month == NameForm::whole ? month_length : short_form(month_length)};
    if (!out.full) return true;
    // The two-digit year is the text's last two characters.
    int32_t year_shown = parts.year_length;
    if constexpr (shows_two_digit_years(kStyle)) {
        if (!band.four_digit_year && parts.year_length >= 2) year_shown = 2;
    }
    out.day = {parts.day_text, parts.day_length};
    out.year = {parts.year_text + (parts.year_length - year_shown), year_shown};
    return true;
}

// The month-first text with every piece, composed; false, nothing written,
// when it does not go straight to the right end of the field.
template <const TextDateStyle &kStyle>
[[gnu::always_inline]] inline bool put_text_date_composed(const TextDate &date, const DatePartTexts &parts,
                                                          char *field, int32_t width) {
    if (!date.full) return false;
    ComposedText::Buffer buffer;
    ComposedText text(buffer);
    if constexpr (kStyle.weekday) {
        text.put(date.weekday);
        text.put_comma();
    }
    text.put(date.month);
    text.put_blank();
    text.put_day(parts);
    text.put_comma();
    text.put_year(parts, date.year.length);
    return text.put_right(field, width);
}

// The day-first text straight from the pieces: [weekday ", "] day " " month
// " " year, right-justified. That is what the general rewrite below gives
// when the month-first text fits the field, the names start with a character
// and hold no comma, the day is one or two characters without blanks or
// commas and the year ends in characters where the rewrite reads it (its last
// one; its last two behind a weekday, whose rewrite leaves the field's last
// position alone); false otherwise, nothing written.
template <const TextDateStyle &kStyle>
[[gnu::always_inline]] inline bool put_text_date_day_first(const TextDate &date, const DatePartTexts &parts,
                                                           char *field, int32_t width) {
    if (!date.full) return false;
    const Piece &month = date.month, &day = date.day, &year = date.year;
    int32_t length = month.length + day.length + year.length + 3;
    if constexpr (kStyle.weekday) {
        const Piece &weekday = date.weekday;
        if (weekday.length < 1 || month.length < 1 || weekday.chars[0] == ' ' || month.chars[0] == ' ') return false;
        // Both names searched before one test of the answers.
        if ((static_cast<int>(holds(weekday, ',')) | static_cast<int>(holds(month, ','))) != 0) return false;
        length += weekday.length + 2;
    } else {
        if (month.length < 1 || month.chars[0] == ' ' || holds(month, ',')) return false;
    }
    if (day.length < 1 || day.length > 2 || !plain_day(day)) return false;
    constexpr int32_t kYearEnd = kStyle.weekday ? 2 : 1;
    if (year.length < kYearEnd || year.length > kDayFirstTailRoom || year.chars[year.length - 1] == ' ') return false;
    if (kYearEnd == 2 && year.chars[year.length - 2] == ' ') return false;
    if (length > width) return false;
    ComposedText::Buffer buffer;
    ComposedText text(buffer);
    if constexpr (kStyle.weekday) {
        text.put(date.weekday);
        text.put_comma();
    }
    text.put_day_month_year(parts, month, year.length);
    return text.put_right(field, width);
}

// The general day-first layout, for every width and text: the month-first
// text, then the day moved in front of the month (move_day_first.h). Behind
// a weekday, "Weekday, " stays; the date behind it, all but the field's
// last character, is rewritten one character shorter and right-justified,
// which frees the position just behind "Weekday, "; the weekday part then
// moves one position right into it.
void put_text_date_rewritten(const TextDate &date, bool weekday, char *field, int32_t width);

// The month-first text written piece by piece from the field's left edge,
// cut at its end, then right-justified: the way for every width and text.
void put_text_date_justified(const TextDate &date, bool weekday, char *field, int32_t width);

// The day's place in a text date: behind the month ("March 7, 2024") or in
// front of it ("7 March 2024").
enum class DayPlace : uint8_t { after_month, first };

// A text date routine. Composed from the pieces where they are plain and fit
// (the common case), else the month-first text written piece by piece and,
// for the day first, the general rewrite; both ways give the same bytes (the
// day-first test compares them). The driver is inlined into each routine, so
// a texts source known there is called directly.
template <const TextDateStyle &kStyle, DayPlace kDay>
[[gnu::always_inline]] inline calfmt_status text_date_layout(calfmt_request *request, DatePartTextsFn texts) {
    calfmt_status status;
    DatePartTexts parts;
    TextDate date;
    if (!text_date_pieces<kStyle>(request, texts, parts, date, status)) return status;
    if constexpr (kDay == DayPlace::after_month) {
        if (!put_text_date_composed<kStyle>(date, parts, request->field, request->width))
            put_text_date_justified(date, kStyle.weekday, request->field, request->width);
    } else {
        if (!put_text_date_day_first<kStyle>(date, parts, request->field, request->width))
            put_text_date_rewritten(date, kStyle.weekday, request->field, request->width);
    }
    return ST_OK;
}

}  // namespace calfmt
