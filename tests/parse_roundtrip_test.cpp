// Every format read back. A day rendered at a width and its text parsed at
// that width, and at the width the text's length gives, gives the day back;
// or the first day of the period the text names; or, for a text without a
// year, the day the pivot rules give; with a year the text cuts to two
// digits put in the window. Every day of the range at each format's default
// width, a grid of days at every other width. One test per format, so ctest
// runs them side by side. The sanitizer runs set CALFMT_TEST_STRIDE: the
// default width then gets one day in 97 times the stride, beside the grid.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/civil.h"
#include "tests/parse_support.h"
#include "parse/reader.h"

namespace calfmt::test {
namespace {

using parse::Kind;
using parse::Status;


constexpr int32_t kFirst = -138061;  // 1 January 1582
constexpr int32_t kLast = 6589335;   // 26 December 20000


int32_t days(int32_t year, int32_t month, int32_t day) {
    return static_cast<int32_t>(days_from_civil(year, static_cast<uint32_t>(month), static_cast<uint32_t>(day)));
}

int32_t days_in_month(int32_t year, int32_t month) {
    constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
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

// The step through the days at the default width: 1, but in the sanitizer runs.
int32_t default_width_step() {
    const char *env = std::getenv("CALFMT_TEST_STRIDE");
    const int stride = env != nullptr ? std::atoi(env) : 1;
    return stride > 1 ? 97 * stride : 1;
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
        return render_through_routine(reinterpret_cast<const void *>(routine), day * unit_, width, text.data());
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
        if (r.status == Status::ambiguous && shown_alike(day, width, r.kind)) return;
        const CivilDate date = civil_from_days(day);
        const int32_t windowed = parse::window_year(date.year % 100, parse::kDefaultPivot);
        // A weekday date whose year shows two digits names a weekday the
        // window's year need not have.
        if (r.status == Status::no_such_day && windowed != date.year && weekday_with_two_digit_year(width)) return;
        if (r.status != Status::ok) return report(day, width, describe(r));
        // The year the text stands for: the day's, unless the text cannot
        // tell it from the window's year with the same last two digits (the
        // same month and day, or the same day of the year, in that year).
        int32_t year = date.year, cut_day = day;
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
        // A five-digit year the width cuts to four shows as that
        // four-digit year, the one nearer the window, and reads as it.
        if (year == date.year && date.year >= 10000 && r.kind == Kind::day) {
            const int32_t four = date.year / 10;
            const auto m = static_cast<int32_t>(date.month), d = static_cast<int32_t>(date.day);
            std::string other;
            if (d <= static_cast<int32_t>(days_in_month(four, m)) && render(days(four, m, d), width, other) &&
                other == text_)
                year = four, cut_day = days(four, m, d);
        }
        const int32_t weekday = ((day % 7 + 7) % 7 + 5) % 7 + 1;
        Expected e = expected(r.kind, date, year, parse::kDefaultPivot, weekday);
        if (format().slot == 30) e.day = std::max(e.day, era_start(day));  // an era's first year or month
        if (r.kind == Kind::day) e.day = cut_day;
        if (r.day != e.day || r.part != e.part)
            report(day, width,
                   describe(r) + ", expected day " + std::to_string(e.day) + " part " + std::to_string(e.part));
    }

    // Another day shows the same text and names another day or period: a
    // name shown alike (a weekday or a month cut to one letter), or a year
    // the field's end cuts (16200 shown as 1620 where 1620 fills the field).
    bool shown_alike(int32_t day, int32_t width, Kind kind) const {
        const CivilDate date = civil_from_days(day);
        const auto m = static_cast<int32_t>(date.month), d = static_cast<int32_t>(date.day);
        const Expected mine = expected(kind, date, date.year, parse::kDefaultPivot, weekday_of(day));
        std::string other;
        auto alike = [&](int32_t year, int32_t month, int32_t dom) {
            if (year < 1582 || year > 20000 || dom > days_in_month(year, month)) return false;
            const int32_t witness = days(year, month, dom);
            if (witness < kFirst || witness > kLast || !render(witness, width, other) || other != text_) return false;
            const Expected theirs = expected(kind, civil_from_days(witness), year, parse::kDefaultPivot,
                                             weekday_of(witness));
            return theirs.day != mine.day || theirs.part != mine.part;
        };
        for (int32_t month = 1; month <= 12; ++month)
            if (alike(date.year, month, d) || alike(date.year, month, 1)) return true;
        for (int32_t k = 0; k < 10; ++k)
            if (alike(date.year * 10 + k, m, d) || alike(date.year / 10 * 10 + k, m, d)) return true;
        if (alike(date.year / 10, m, d)) return true;
        for (int32_t k = 1; k < 7; ++k)  // another weekday
            if (render(day + k, width, other) && other == text_) {
                const CivilDate near = civil_from_days(day + k);
                if (alike(near.year, static_cast<int32_t>(near.month), static_cast<int32_t>(near.day))) return true;
            }
        return false;
    }

    static int32_t weekday_of(int32_t day) { return ((day % 7 + 7) % 7 + 5) % 7 + 1; }

    bool weekday_with_two_digit_year(int32_t width) const {
        const bool weekday_date = format().slot == 33 || format().slot == 34 || format().name == "DTWKDATX";
        return weekday_date && (width == 15 || width == 16);
    }

    // The first day of the era `day` falls in.
    static int32_t era_start(int32_t day) {
        int32_t start = kFirst;
        for (int32_t first : {-33506, -17321, -12060, 10600, 21670})
            if (day >= first) start = first;
        return start;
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
        return routine_parser(format(), routine, settings);
    }

    double unit_ = 1;
    std::string text_;
    long texts_ = 0;
    int failures_ = 0;
};

TEST_P(ParseRoundTripTest, EveryWidthGivesTheDayBack) {
    unit_ = format().unit == host::ValueUnit::seconds ? static_cast<double>(kSecondsPerDay) : 1.0;
    const parse::Parser inferred = make(0);
    const std::vector<int32_t> grid = grid_days();
    const int32_t step = default_width_step();
    for (int32_t width = format().min_width; width <= format().max_width; ++width) {
        const parse::Parser parser = make(width);
        // Every day at the default width, and where texts are read from
        // fixed places without a render.
        const bool every_day = width == format().default_width || parser.reads_by_position(width);
        if (every_day)
            for (int32_t day = kFirst; day <= kLast; day += step) round_trip(parser, inferred, day, width);
        if (!every_day || step > 1)
            for (int32_t day : grid) round_trip(parser, inferred, day, width);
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
