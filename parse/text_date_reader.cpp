// Dates in words: "Thursday, March 7, 2024" and its day-first form
// "Thursday, 7 March 2024" (DTWKDATX the same), "March 7, 2024" and
// "7 March 2024". Narrow widths show the weekday or the month alone, the
// names cut to three letters in the middle bands, the year cut to two digits
// in the narrowest weekday dates.
//
// Names longer than the bands were made for push the text past the field's
// end: the year, then the day, are cut or gone, and the rewrite of the day
// to the front may leave a blank inside or none between a name and the
// year ("keskiviikkona,  3 hei2"). So the text is read as a row of words and
// numbers, whatever stands between them, and a part cut or missing at the
// end stands for every value it may begin; the render check keeps the
// readings that show the text, and past the readings' room the text is
// ambiguous, as it then is.
#include <array>

#include "core/civil.h"
#include "parse/reader.h"
#include "parse/word_scan.h"

namespace calfmt::parse {

namespace {

// The layouts of a format: whether a weekday leads, whether the day stands
// before the month, and the narrowest width that shows a whole date.
struct Layout {
    bool weekday;
    bool day_first;
    std::size_t date_from;
};

Layout layout_of(const host::FormatInfo &format) {
    switch (format.slot) {
    case 33: return {true, false, 15};
    case 36: return {false, false, 12};
    case 37: return {false, true, 12};
    default: return {true, true, 15};  // slot 34 and DTWKDATX
    }
}

// Blanks and commas stand between the parts; a part is a run of digits or a
// run of anything else.
struct Tokens {
    static constexpr std::size_t kMost = 4;
    std::array<std::string_view, kMost> items;
    std::size_t count = 0;
    bool too_many = false;
};

Tokens tokens_of(std::string_view text, const NameIndex &names) {
    Tokens tokens;
    std::size_t at = 0;
    const bool joined = names.has_joined_names();
    while (at < text.size()) {
        const std::size_t name = joined ? names.joined_name_at(text.substr(at)) : 0;
        if (name == 0 && (text[at] == ' ' || text[at] == ',')) {
            ++at;
            continue;
        }
        const bool digits = is_digit(text[at]);
        std::size_t end = at + name;
        while (name == 0 && end < text.size() && text[end] != ' ' && text[end] != ',' && is_digit(text[end]) == digits) ++end;
        if (tokens.count == Tokens::kMost) {
            tokens.too_many = true;
            return tokens;
        }
        tokens.items[tokens.count++] = text.substr(at, end - at);
        at = end;
    }
    return tokens;
}

bool is_number(std::string_view token) { return !token.empty() && is_digit(token[0]); }

// What the parts of a date may stand for. A part the field's end cut
// stands for every value it begins; a part it dropped, for every value.
struct Candidates {
    uint16_t months = 0;
    int32_t day = 0;                 // the day shown
    bool day_cut = false;            // ... or ten times it plus a digit
    bool day_gone = false;           // no day shown: any
    std::string_view year;           // the year digits shown
    bool year_cut = false;           // ... or more digits after them
    bool year_gone = false;          // no year shown: any
};

// Whether the date falls on the weekday the reading names (any, where it
// names none or the date is no real day: the parser tells those).
bool on_its_weekday(const Reading &reading) {
    if (reading.weekday == 0 || reading.month < 1 || reading.month > 12 || reading.day < 1 || reading.day > 31)
        return true;
    const auto day = static_cast<int32_t>(days_from_civil(reading.year, static_cast<uint32_t>(reading.month),
                                                          static_cast<uint32_t>(reading.day)));
    return ((day % 7 + 7) % 7 + 5) % 7 + 1 == reading.weekday;  // 1 January 1960 was a Friday
}

// Adds a reading for every year the candidates allow, the rest as `reading`.
// Of the many years a cut year stands for, those on which the date falls on
// another weekday than the one named are left out (the first is kept, so a
// text whose weekday fits none is still no such day).
void add_years(const ReaderContext &context, const Candidates &parts, bool two_digits, Reading reading,
               Readings &readings) {
    if (readings.overflow()) return;
    bool first = true;
    auto add = [&](int32_t year) {
        reading.year = year;
        if (first || on_its_weekday(reading)) readings.add(reading);
        first = false;
        return !readings.overflow();
    };
    if (parts.year_gone) {
        // More years than the readings hold: the text names none of them.
        for (reading.year = 2000; !readings.overflow(); ++reading.year) readings.add(reading);
        return;
    }
    if (!two_digits) {
        scan::years_shown(parts.year, parts.year_cut, add);
        return;
    }
    if (parts.year.size() > 2) return;
    const int32_t yy = scan::digits(parts.year, 0, parts.year.size());
    if (yy < 0) return;
    if (parts.year.size() == 2) {
        add(window_year(yy, context.pivot));
    } else if (parts.year.size() == 1 && parts.year_cut) {
        for (int32_t units = 0; units < 10; ++units) add(window_year(yy * 10 + units, context.pivot));
    }
}

void add_dates(const ReaderContext &context, const Candidates &parts, bool two_digits, Reading reading,
               Readings &readings) {
    for (int32_t m = 1; m <= 12; ++m) {
        if (!(parts.months & (1u << (m - 1)))) continue;
        reading.month = m;
        if (parts.day_gone) {
            for (reading.day = 1; reading.day <= 31; ++reading.day) add_years(context, parts, two_digits, reading, readings);
            continue;
        }
        reading.day = parts.day;
        add_years(context, parts, two_digits, reading, readings);
        for (int32_t units = 0; parts.day_cut && units < 10 && parts.day * 10 + units <= 31; ++units) {
            reading.day = parts.day * 10 + units;
            add_years(context, parts, two_digits, reading, readings);
        }
    }
}

// The parts from token `next` on, in the order shown: month, day and year,
// or day, month and year; a part the field's end dropped stands for any.
void read_parts(const ReaderContext &context, const Tokens &tokens, std::size_t next, bool day_first, bool cut,
                bool two_digits, const Reading &reading, Readings &readings) {
    Candidates parts;
    const bool day_at[3] = {day_first, !day_first, false};
    for (std::size_t part = 0; part < 3; ++part, ++next) {
        const bool last = next + 1 >= tokens.count;
        if (next >= tokens.count) {
            if (!cut) return;
            if (part == 2) parts.year_gone = true;
            if (day_at[part]) parts.day_gone = true;
            if (!day_at[part] && part != 2) parts.months = 0xfff;
            continue;
        }
        const std::string_view token = tokens.items[next];
        if (part == 2) {
            if (!is_number(token)) return;
            parts.year = token, parts.year_cut = cut && last;
        } else if (day_at[part]) {
            if (!is_number(token) || token.size() > 2) return;
            parts.day = scan::digits(token, 0, token.size()), parts.day_cut = cut && last && token.size() == 1;
        } else {
            parts.months = context.names.months_matching(token);  // a name may begin with a digit ("3月")
            if (!parts.months) return;
        }
    }
    if (next < tokens.count) return;
    add_dates(context, parts, two_digits, reading, readings);
}

}  // namespace

void read_text_date(const ReaderContext &context, std::string_view field, Readings &readings) {
    const Layout layout = layout_of(context.format);
    const std::size_t blanks = scan::leading_blanks(field);
    const std::string_view text = field.substr(blanks);
    if (text.empty()) return;
    Reading reading;
    if (field.size() < layout.date_from) {
        if (layout.weekday) {
            reading.kind = Kind::weekday;
            scan::add_weekdays(context.names.weekdays_matching(text), reading, readings);
        } else {
            reading.kind = Kind::month_of_year;
            scan::add_months(context.names.months_matching(text), reading, readings);
        }
        return;
    }
    const Tokens tokens = tokens_of(text, context.names);
    if (tokens.too_many || tokens.count == 0) return;
    // A cut text fills the field; a blank or two in front come from the
    // blank the cut left at the end and the day's move to the front.
    const bool cut = blanks <= 2;
    std::size_t next = 0;
    reading.kind = Kind::day;
    if (layout.weekday) {
        const std::string_view word = tokens.items[next++];
        const uint8_t weekdays = context.names.weekdays_matching(word);
        if (!weekdays) return;
        // One weekday named: the parser can tell a date that falls on
        // another weekday from a text of no date at all.
        if ((weekdays & (weekdays - 1)) == 0)
            for (int32_t d = 1; d <= 7; ++d)
                if (weekdays == (1u << (d - 1))) reading.weekday = d;
    }
    const bool two_digits = layout.weekday && field.size() < 17;
    read_parts(context, tokens, next, layout.day_first, cut, two_digits, reading, readings);
    // Where the text was cut before the day's move to the front, the day
    // may still stand behind the month.
    if (layout.day_first && cut) read_parts(context, tokens, next, false, cut, two_digits, reading, readings);
}

}  // namespace calfmt::parse
