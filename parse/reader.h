// What a family of formats reads from a text. A reader only proposes: it
// splits the field into the parts its layout shows at the width and adds
// every reading those parts allow; the parser turns each into a day and keeps
// those that render back to the text. So a reader need not know every
// corner of its layout, only never miss the reading the text stands for.
#pragma once

#include <climits>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>

#include "core/format_catalog.h"
#include "parse/name_index.h"
#include "parse/parser.h"

namespace calfmt::parse {

inline constexpr int32_t kNoYear = INT32_MIN;

// The parts one reading found; zero (kNoYear) where the text does not show one.
// A year or a month that begins later than the 1st (an era's first) carries
// its first month and day; a day named with its weekday carries the weekday,
// and a date that falls on another is no such day.
// A reading of kind era_year gives a year it may stand for (and the month and
// day where shown): the parser renders that day to check the text, and keeps
// no day. A part out of its range (day 32, month 13) is kept as read: the
// parser counts it a reading of no real day, and the text no_such_day.
struct Reading {
    Kind kind = Kind::day;
    int32_t year = kNoYear;  // the full year (a cut year already put in the window)
    int32_t month = 0;       // 1..12
    int32_t day = 0;         // day of the month, or of the year for day_of_year
    int32_t quarter = 0;     // 1..4
    int32_t weekday = 0;     // 1..7 from Sunday
};

// The readings of one text: a handful at most (a month name two months
// share, a year that may be cut). Past the room, a reading is dropped and
// the text counted ambiguous.
class Readings {
public:
    static constexpr std::size_t kRoom = 16;
    Readings() {}  // the room is left unset: one is made for every text
    void add(const Reading &reading) {
        if (count_ < kRoom) {
            new (&room_[count_++].reading) Reading(reading);
        } else {
            overflow_ = true;
        }
    }
    std::span<const Reading> items() const { return {&room_[0].reading, count_}; }
    bool overflow() const { return overflow_; }
    void clear() { count_ = 0, overflow_ = false; }

private:
    union Slot {
        Slot() {}
        Reading reading;
    };
    Slot room_[kRoom];
    std::size_t count_ = 0;
    bool overflow_ = false;
};

struct ReaderContext {
    const host::FormatInfo &format;
    int32_t width;
    int32_t pivot;           // first year of the window for cut years
    const NameIndex &names;  // the locale's names, folded for matching
};

// The year a two-digit year stands for: the one in pivot..pivot+99.
inline int32_t window_year(int32_t two_digits, int32_t pivot) {
    int32_t year = pivot - pivot % 100 + two_digits;
    if (pivot % 100 < 0) year -= 100;  // negative pivots: % keeps the sign
    if (year < pivot) year += 100;
    return year;
}

// Reads `field` (exactly width bytes, Latin-1, case as given) and adds every
// reading it allows; adds none when the text cannot be one of its layout.
using Reader = void (*)(const ReaderContext &context, std::string_view field, Readings &readings);

// The reader of a format.
Reader reader_for(const host::FormatInfo &format);

// The families. Digits, separators, Q/M and Roman numerals:
void read_numeric_date(const ReaderContext &, std::string_view, Readings &);   // slots 3-9, 14-20, 42-48
void read_single_part(const ReaderContext &, std::string_view, Readings &);    // slots 2, 12, 28, 31, 35, 38
void read_ordinal_date(const ReaderContext &, std::string_view, Readings &);   // slots 11, 13
void read_month_year(const ReaderContext &, std::string_view, Readings &);     // slots 21-26, 39-41, 49-51
void read_year_quarter(const ReaderContext &, std::string_view, Readings &);   // slots 32, 53-64
// Names:
void read_abbrev_date(const ReaderContext &, std::string_view, Readings &);    // slots 1, 29, 52 and DTDATE
void read_part_name(const ReaderContext &, std::string_view, Readings &);      // slots 10, 27
void read_text_date(const ReaderContext &, std::string_view, Readings &);      // slots 33, 34, 36, 37 and DTWKDATX
void read_era_date(const ReaderContext &, std::string_view, Readings &);       // slot 30

}  // namespace calfmt::parse
