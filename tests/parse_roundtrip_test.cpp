// Every format read back. A day rendered at a width and its text parsed at
// that width, and at the width the text's length gives, gives the day back;
// or the first day of the period the text names; or, for a text without a
// year, the day the pivot rules give; with a year the text cuts to two
// digits put in the window. Every day of the range at each format's default
// width, a grid of days at every other width. One test per format, so ctest
// runs them side by side.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "civil.h"
#include "parse_support.h"
#include "reader.h"

namespace calfmt::test {
namespace {

using parse::Kind;
using parse::Status;

// The formats whose reader is still to be written: their round trip is
// skipped until it is.
const std::set<std::string_view> kReaderToCome = {
    "fmt_day_month_abbrev_year", "fmt_weekday_name",      "fmt_month_name",          "fmt_month_abbrev_year",
    "fmt_era_date",              "fmt_weekday_date",      "fmt_weekday_date_day_first", "fmt_word_date",
    "fmt_word_date_day_first",   "fmt_year_month_abbrev", "DTWKDATX",                "DTDATE"};

constexpr int32_t kFirst = -138061;  // 1 January 1582
constexpr int32_t kLast = 6589335;   // 26 December 20000


int32_t days(int32_t year, int32_t month, int32_t day) {
    return static_cast<int32_t>(days_from_civil(year, static_cast<uint32_t>(month), static_cast<uint32_t>(day)));
}

int32_t first_leap_year_from(int32_t year) {
    while (!is_leap_year(year)) ++year;
    return year;
}

// What a text of `kind` rendered from a day of `date` gives back; `year` is
// the year the text stands for (the date's, or the window's when cut).
struct Expected {
    int32_t day = 0;
    int32_t part = 0;
};
Expected expected(Kind kind, const CivilDate &date, int32_t year, int32_t pivot, int32_t weekday) {
    const auto m = static_cast<int32_t>(date.month), d = static_cast<int32_t>(date.day);
    const auto doy = static_cast<int32_t>(date.day_of_year);
    const int32_t quarter = (m - 1) / 3 + 1;
    switch (kind) {
    case Kind::day: return {days(year, m, d), 0};
    case Kind::month: return {days(year, m, 1), 0};
    case Kind::quarter: return {days(year, 3 * quarter - 2, 1), 0};
    case Kind::year: return {days(year, 1, 1), 0};
    case Kind::month_day: return {days(m == 2 && d == 29 ? first_leap_year_from(pivot) : pivot, m, d), d};
    case Kind::month_of_year: return {days(pivot, m, 1), m};
    case Kind::quarter_of_year: return {days(pivot, 3 * quarter - 2, 1), quarter};
    case Kind::day_of_month: return {days(pivot, 1, d), d};
    case Kind::day_of_year: return {days(doy == 366 ? first_leap_year_from(pivot) : pivot, 1, 1) + doy - 1, doy};
    case Kind::weekday: {
        const int32_t first = days(pivot, 1, 1);
        const int32_t first_weekday = ((first % 7 + 7) % 7 + 5) % 7 + 1;  // 1 January 1960: a Friday
        return {first + (weekday - first_weekday + 7) % 7, weekday};
    }
    case Kind::era_year: return {};
    }
    return {};
}

// A grid of days: one in every 997 over the range, every day of 2023 to
// 2025, and the days where the calendar, the window or the digits change.
std::vector<int32_t> grid_days() {
    std::vector<int32_t> out;
    for (int32_t day = kFirst; day <= kLast; day += 997) out.push_back(day);
    for (int32_t day = days(2023, 1, 1); day <= days(2025, 12, 31); ++day) out.push_back(day);
    for (int32_t day : {kFirst, kLast, days(1582, 12, 31), days(1600, 2, 29), days(1899, 12, 31), days(1900, 3, 1),
                        days(1949, 12, 31), days(1950, 1, 1), days(1999, 12, 31), days(2000, 2, 29),
                        days(2049, 12, 31), days(2050, 1, 1), days(2100, 2, 28), days(9999, 12, 31),
                        days(10000, 1, 1), days(19999, 12, 31), days(20000, 2, 29)})
        out.push_back(day);
    return out;
}

class ParseRoundTripTest : public EveryFormatTest {
protected:
    static constexpr int kMaxReports = 10;

    // Renders `day` at `width`; false where the format cannot show it.
    bool render(int32_t day, int32_t width, std::string &text) const {
        text.assign(static_cast<std::size_t>(width), ' ');
        return render_routine(reinterpret_cast<const void *>(routine_), day * unit_, width, text.data());
    }

    // Renders `day` at `width` and reads the text back with `parser` and `inferred`.
    void round_trip(const parse::Parser &parser, const parse::Parser &inferred, int32_t day, int32_t width) {
        if (!render(day, width, text_)) return;
        ++texts_;
        const parse::Result r = parser.parse(text_);
        const parse::Result i = inferred.parse(text_);
        if (i.status != r.status || i.kind != r.kind || i.day != r.day || i.part != r.part || i.width != width)
            report(day, width, "read at the width its length gives: " + describe(i) + ", at its width: " +
                                   describe(r));
        if (r.status == Status::no_day && r.kind == Kind::era_year) return;
        if (r.status != Status::ok) return report(day, width, describe(r));
        const CivilDate date = civil_from_days(day);
        // The year the text stands for: the day's, unless the text cannot
        // tell it from the window's year with the same last two digits (the
        // same month and day, or the same day of the year, in that year).
        int32_t year = date.year, cut_day = day;
        const int32_t windowed = parse::window_year(date.year % 100, parse::kDefaultPivot);
        if (windowed != date.year) {
            const auto m = static_cast<int32_t>(date.month), d = static_cast<int32_t>(date.day);
            const int32_t same_day_of_year = days(windowed, 1, 1) + static_cast<int32_t>(date.day_of_year) - 1;
            for (int32_t other_day : {days(windowed, m, d), same_day_of_year}) {
                std::string other;
                if (render(other_day, width, other) && other == text_) {
                    year = windowed, cut_day = other_day;
                    break;
                }
            }
        }
        const int32_t weekday = ((day % 7 + 7) % 7 + 5) % 7 + 1;
        Expected e = expected(r.kind, date, year, parse::kDefaultPivot, weekday);
        if (r.kind == Kind::day) e.day = cut_day;
        if (r.day != e.day || r.part != e.part)
            report(day, width,
                   describe(r) + ", expected day " + std::to_string(e.day) + " part " + std::to_string(e.part));
    }

    static std::string describe(const parse::Result &r) {
        return std::string(parse::status_text(r.status)) + " " + parse::kind_text(r.kind) + " day " +
               std::to_string(r.day) + " part " + std::to_string(r.part) + " width " + std::to_string(r.width);
    }

    void report(int32_t day, int32_t width, const std::string &what) {
        if (++failures_ <= kMaxReports)
            ADD_FAILURE() << format().name << " width " << width << ": day " << day << " shown as \"" << text_
                          << "\" read " << what;
    }

    parse::Parser make(int32_t width) const {
        parse::Settings settings;
        settings.width = width;
        return routine_parser(format(), routine_, settings);
    }

    calfmt_routine routine_ = nullptr;
    double unit_ = 1;
    std::string text_;
    long texts_ = 0;
    int failures_ = 0;
};

TEST_P(ParseRoundTripTest, EveryWidthGivesTheDayBack) {
    if (kReaderToCome.count(format().name) != 0) GTEST_SKIP() << "its reader is still to be written";
    std::string why;
    routine_ = formats.routine(format(), why);
    ASSERT_NE(routine_, nullptr) << why;
    unit_ = format().unit == host::ValueUnit::seconds ? static_cast<double>(kSecondsPerDay) : 1.0;
    const parse::Parser inferred = make(0);
    const std::vector<int32_t> grid = grid_days();
    for (int32_t width = format().min_width; width <= format().max_width; ++width) {
        const parse::Parser parser = make(width);
        if (width == format().default_width) {
            for (int32_t day = kFirst; day <= kLast; ++day) round_trip(parser, inferred, day, width);
        } else {
            for (int32_t day : grid) round_trip(parser, inferred, day, width);
        }
    }
    EXPECT_EQ(failures_, 0) << failures_ << " of " << texts_ << " texts not read back";
    EXPECT_GT(texts_, 0);
}

// The year a text does not show comes from the pivot: a cut year is put in
// the window of 100 years from it, a text of no year takes the pivot year
// (the window's first leap year for 29 February and day 366).
TEST(ParsePivotTest, TheWindowGivesTheYear) {
    struct Case {
        int slot;
        int32_t width;
        std::string_view text;
        int32_t pivot;
        Kind kind;
        int32_t day;
        int32_t part;
    };
    const Case cases[] = {
        {3, 8, "07/03/49", 1950, Kind::day, days(2049, 3, 7), 0},
        {3, 8, "07/03/49", 1900, Kind::day, days(1949, 3, 7), 0},
        {3, 8, "07/03/50", 1950, Kind::day, days(1950, 3, 7), 0},
        {3, 8, "07/03/00", 1801, Kind::day, days(1900, 3, 7), 0},
        {38, 2, "24", 1950, Kind::year, days(2024, 1, 1), 0},
        {42, 5, "24-03", 1950, Kind::month, days(2024, 3, 1), 0},
        {56, 3, "244", 2030, Kind::quarter, days(2124, 10, 1), 0},
        {2, 2, " 7", 1950, Kind::day_of_month, days(1950, 1, 7), 7},
        {5, 5, "29:02", 1950, Kind::month_day, days(1952, 2, 29), 29},
        {5, 5, "28:02", 1950, Kind::month_day, days(1950, 2, 28), 28},
        {12, 3, "366", 1950, Kind::day_of_year, days(1952, 12, 31), 366},
        {28, 2, "12", 1950, Kind::month_of_year, days(1950, 12, 1), 12},
        {31, 1, "3", 1950, Kind::quarter_of_year, days(1950, 7, 1), 3},
        {32, 3, "III", 2000, Kind::quarter_of_year, days(2000, 7, 1), 3},
        {35, 1, "1", 1950, Kind::weekday, days(1950, 1, 1), 1},  // 1 January 1950: a Sunday
        {35, 1, "1", 2024, Kind::weekday, days(2024, 1, 7), 1},
        {35, 1, "2", 2024, Kind::weekday, days(2024, 1, 1), 2},
    };
    HostKernel kernel;
    EveryFormat formats{kernel};
    for (const Case &c : cases) {
        std::string why;
        const calfmt_routine routine = formats.routine(host::basic_slot(c.slot), why);
        ASSERT_NE(routine, nullptr) << why;
        parse::Settings settings;
        settings.width = c.width;
        settings.pivot = c.pivot;
        const parse::Result r = routine_parser(host::basic_slot(c.slot), routine, settings).parse(c.text);
        EXPECT_EQ(r.status, Status::ok) << c.slot << " \"" << c.text << "\"";
        EXPECT_EQ(r.kind, c.kind) << c.slot << " \"" << c.text << "\"";
        EXPECT_EQ(r.day, c.day) << c.slot << " \"" << c.text << "\" pivot " << c.pivot;
        EXPECT_EQ(r.part, c.part) << c.slot << " \"" << c.text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ParseRoundTripTest, every_format_index(), format_test_name);

}  // namespace
}  // namespace calfmt::test
