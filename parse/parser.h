// Reading the formats back: a text in one format at one width, and the
// locale's names, give back the day it stands for, or for a text that names a
// period (a month, a quarter, a year) that period's first day, or for a text
// that names only a part of a date (a weekday, a day of the month, a month
// with no year) the part and a stand-in day. A reading is only ever given
// when rendering it at the same width gives the text back: a text that fits
// no date, or two, is refused with a status, never read as a wrong date.
//
// Ordinary C++ outside the modules: the caller hands in the render it has
// (libcalfmt's formatter, the testing host) as a function.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/char_code.h"
#include "core/format_catalog.h"
#include "host/locale_texts.h"

namespace calfmt::parse {

// What a text names; `Result::day` is the day it gives back.
enum class Kind : uint8_t {
    day,              // a calendar day: that day
    month,            // a month of a year: its first day (an era's first month: the era's first day)
    quarter,          // a quarter of a year: its first day
    year,             // a year: 1 January (an era's first year: the era's first day)
    // Texts without a year (narrow widths, the single-part formats). The
    // year taken is the pivot year (the window's first); where the part does
    // not occur in it (29 February, day 366) the window's first year that has it.
    month_day,        // a day of a month: that day
    month_of_year,    // a month: its first day
    quarter_of_year,  // a quarter: its first day
    day_of_month,     // a day number: that day of January
    day_of_year,      // a day of the year: that day
    weekday,          // a weekday: the first such day on or after 1 January
    era_year,         // a year within an era the text does not name: no day (status no_day)
};

enum class Status : uint8_t {
    ok,
    missing,      // the missing-value text ("." by default, blanks around it)
    empty,        // nothing, or only blanks
    too_long,     // longer than the width (or than any width of the format)
    malformed,    // not a text of this format at this width
    no_such_day,  // shaped right, but no such day: day 32, month 13, 30 February, out of the range shown
    ambiguous,    // more than one day renders as this text (two names shown alike)
    no_day,       // a valid text that determines no day at all (kind era_year)
    not_utf8,     // a text read as UTF-8 that is not UTF-8
};

struct Result {
    Status status = Status::malformed;
    Kind kind = Kind::day;
    int32_t width = 0;  // the width the text was read at
    int32_t day = 0;    // days since 1960-01-01 (status ok only)
    int32_t part = 0;   // the number of the part a yearless kind names: weekday 1..7 from
                        // Sunday, month 1..12, quarter 1..4, day of month or of year; else 0
};

inline constexpr int32_t kDefaultPivot = 1950;  // two-digit years read as 1950..2049

struct Settings {
    int32_t width = 0;                  // 0: the text's own length where a width of the format, else the default
    int32_t default_width = 0;          // the format's default width in these names; 0: the catalogue's
    int32_t pivot = kDefaultPivot;      // the first year of the 100-year window for cut years
    bool lenient = false;               // blanks around the text and a few widths are tried in turn
    bool utf8 = false;                  // texts are UTF-8, read into `code` (Latin-1 without one)
    // The locale's code the names are in: its case classes match names, and
    // UTF-8 texts turn into it. Null: Latin-1, folded as Latin-1 letters.
    const host::CharCode *code = nullptr;
    std::string_view missing = ".";     // the text of a missing value, blanks around it ignored
};

// Renders `value` (days, or seconds for a timestamp format) in the parser's
// format at `width` into `field` (exactly width bytes, Latin-1, blanks where
// the routine writes nothing). False when the routine refused the value or
// filled the field with asterisks.
using RenderFn = bool (*)(const void *context, double value, int32_t width, char *field);

struct Render {
    RenderFn fn = nullptr;
    const void *context = nullptr;
    bool operator()(double value, int32_t width, char *field) const { return fn(context, value, width, field); }
};

class Parser {
public:
    // `names` are the names the format shows (stand-alone ones for the
    // weekday-name and month-name slots). Everything the parser needs is
    // prepared here: parse() allocates nothing and may run on any number of
    // threads at once.
    Parser(const host::FormatInfo &format, const host::LocaleTexts &names, Render render, const Settings &settings);
    ~Parser();
    Parser(Parser &&) noexcept;
    Parser &operator=(Parser &&) noexcept;

    Result parse(std::string_view text) const;

    const host::FormatInfo &format() const;

    // Whether texts of `width` are read from fixed places without a render
    // (the widest digit dates, "07MAR2024"): the round-trip tests then read
    // every day of the range at that width.
    bool reads_by_position(int32_t width) const;

    struct State;

private:
    State *state_;
};

// For messages: "ok", "missing", "empty", "too long", ...
const char *status_text(Status status);
// "day", "month", ...
const char *kind_text(Kind kind);

}  // namespace calfmt::parse
