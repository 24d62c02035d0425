// Single calendar parts as numbers (slots 2, 11/13, 12, 28, 35, 38, 53), and
// the bounds and odd host answers of every part, name and era slot.
#include <functional>
#include <string>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

// The two days give the goldens both a one-digit day of month and a two-digit day of year (9
// March, day 68) and their widest values (31 December, day 365).
constexpr double k9Mar2005 = day_of(2005, 3, 9);    // Wednesday (4 in the host's count), day 68, Q1
constexpr double k31Dec2005 = day_of(2005, 12, 31);  // Saturday (7), day 365, Q4

using CalendarPartsTest = BasicModuleTest;

// Every width from the slot's minimum to its maximum: the texts of the first
// widths written out, the last of them right-justified in every wider field.
TEST_F(CalendarPartsTest, EveryWidthOfEverySlot) {
    // from_min_width[i] is the field expected at the slot's minimum width plus i. For
    // kOrdinalDate, "05068", " 05068" and "2005068" show the two-digit year first padded, then
    // replaced by the four-digit year two positions up.
    struct Golden {
        int slot;
        double day;
        std::vector<std::string> from_min_width;
    };
    // Slot 13 is given by number and checked against the same goldens as kOrdinalDate.
    // kMonthNumber's "C" shows that months 10 to 12 take a letter when only one position is free.
    const Golden goldens[] = {
        {kDayOfMonth, k9Mar2005, {" 9", "  9"}},
        {kDayOfMonth, k31Dec2005, {"31", " 31"}},
        {kOrdinalDate, k9Mar2005, {"05068", " 05068", "2005068"}},
        {kOrdinalDate, k31Dec2005, {"05365", " 05365", "2005365"}},
        {13, k9Mar2005, {"05068", " 05068", "2005068"}},
        {kDayOfYear, k9Mar2005, {" 68", "  68"}},
        {kDayOfYear, k31Dec2005, {"365", " 365"}},
        {kMonthNumber, k9Mar2005, {"3", " 3", "  3"}},
        {kMonthNumber, k31Dec2005, {"C", "12", " 12"}},
        {kWeekdayNumber, k9Mar2005, {"4", " 4"}},
        {kWeekdayNumber, k31Dec2005, {"7", " 7"}},
        {kYearNumber, k9Mar2005, {"05", " 05", "2005", " 2005"}},
        {kYearNumber, k31Dec2005, {"05", " 05", "2005", " 2005"}},
        {kYearNumber, k7Mar2024, {"24", " 24", "2024"}},
        {kYearQuarterQ, k9Mar2005, {"05Q1", " 05Q1", "2005Q1"}},
        {kYearQuarterQ, k31Dec2005, {"05Q4", " 05Q4", "2005Q4"}},
    };
    for (const Golden &g : goldens) expect_every_width(g.slot, g.day, g.from_min_width);
}

TEST_F(CalendarPartsTest, WorkedExamples) {
    // Each entry is slot, day, width and expected field. Months 10, 11 and 12 show as A, B and C
    // at width one and as digits from width two. A five-digit year at width four fills the field
    // with asterisks rather than cutting digits. The ordinal date keeps a two-digit year up to
    // width six and writes the full year at seven.
    const Shown cases[] = {
        {kDayOfMonth, k7Mar2024, 2, " 7"},
        {kDayOfMonth, k7Mar2024, 3, "  7"},
        {kOrdinalDate, k7Mar2024, 5, "24067"},
        {kOrdinalDate, k7Mar2024, 6, " 24067"},
        {kOrdinalDate, k7Mar2024, 7, "2024067"},
        {kOrdinalDate, day_of(2005, 1, 5), 5, "05005"},
        {kOrdinalDate, day_of(2000, 1, 5), 5, "00005"},
        {kOrdinalDate, day_of(2000, 1, 5), 6, " 00005"},
        {kDayOfYear, day_of(2024, 1, 7), 3, "  7"},
        {kDayOfYear, day_of(2024, 12, 31), 3, "366"},
        {kMonthNumber, day_of(2024, 1, 31), 1, "1"},
        {kMonthNumber, day_of(2024, 9, 30), 1, "9"},
        {kMonthNumber, day_of(2024, 10, 1), 1, "A"},
        {kMonthNumber, day_of(2024, 11, 1), 1, "B"},
        {kMonthNumber, day_of(2024, 12, 1), 1, "C"},
        {kMonthNumber, day_of(2024, 10, 1), 2, "10"},
        {kWeekdayNumber, day_of(2024, 3, 3), 1, "1"},  // Sunday is 1 in the production host
        {kYearNumber, day_of(2000, 6, 1), 2, "00"},
        {kYearNumber, day_of(1909, 6, 1), 3, " 09"},
        {kYearNumber, k7Mar2024, 32, right_justified("2024", 32)},
        {kYearNumber, k31Dec19999, 4, "****"},
        {kYearNumber, k31Dec19999, 5, "19999"},
        {kYearQuarterQ, k7Mar2024, 4, "24Q1"},
        {kYearQuarterQ, k7Mar2024, 6, "2024Q1"},
        {kYearQuarterQ, day_of(2005, 2, 1), 6, "2005Q1"},
        {kYearQuarterQ, day_of(2005, 5, 1), 6, "2005Q2"},
        {kYearQuarterQ, day_of(2005, 8, 1), 5, " 05Q3"},
        {kYearQuarterQ, day_of(2005, 11, 1), 4, "05Q4"},
        {kYearQuarterQ, day_of(2000, 11, 1), 5, " 00Q4"},
    };
    expect_shown(cases, false);
    EXPECT_EQ(slot(11), slot(13));
}

// The year shows whatever the host gives, also far outside the calendar
// range; a present value the host cannot date shows asterisks.
TEST_F(CalendarPartsTest, YearNumberRunsNoRangeCheck) {
    struct Case { double day; int width; calfmt_status status; const char *want; };
    // kFirstDay - 1 is before the calendar's first day and still shows its year, 1581. 1e9 and
    // -1e9 are present values the host cannot date, so they fill the whole field with asterisks,
    // with status ST_OK.
    const Case cases[] = {
        {kFirstDay - 1, 6, ST_OK, "  1581"},
        {day_of(25000, 1, 1), 6, ST_OK, " 25000"},
        {1e9, 6, ST_OK, "******"},
        {-1e9, 2, ST_OK, "**"},
    };
    // The output length is the full requested width, also when the field holds only asterisks.
    for (const Case &c : cases) {
        const Rendered r = call(kYearNumber, c.day, c.width);
        EXPECT_EQ(r.field, c.want) << "day " << c.day;
        EXPECT_EQ(r.status, c.status) << "day " << c.day;
        EXPECT_EQ(r.output_length, c.width) << "day " << c.day;
    }
    // The asterisks come from the slot itself: none of these days reaches the missing-value
    // writer.
    EXPECT_TRUE(kernel.missing_calls().empty());
}

// A missing value, or a part the host answers missing: which status comes
// back and what the writer was shown. The writer answers ST_INVALID_DATE, so
// a status passed on is told apart from one dropped.
TEST_F(CalendarPartsTest, MissingValuesAndMissingHostAnswers) {
    struct Case {
        const char *what;
        int slot;
        double value;
        int missing_service;  // 0: the host answers every part
        calfmt_status want;
        // The request below asks for four decimals, so 4 means the writer got the request's
        // decimals and 0 means the slot passed zero.
        int32_t writer_decimals;
        bool writer_sees_host_answer;  // the writer's value is the host's NaN, not the request's
    };
    // Only a missing year value and a month or weekday the host answers as NaN return the writer's
    // status and pass four decimals. Every other missing value returns ST_OK and passes zero
    // decimals.
    const Case cases[] = {
        {"missing day of month value", kDayOfMonth, kNaN, 0, ST_OK, 0, false},
        {"missing ordinal value", kOrdinalDate, -kInf, 0, ST_OK, 0, false},
        {"missing day of year value", kDayOfYear, kInf, 0, ST_OK, 0, false},
        {"missing month value", kMonthNumber, kNaN, 0, ST_OK, 0, false},
        {"host month missing", kMonthNumber, k7Mar2024, CALFMT_CAL_MONTH, ST_INVALID_DATE, 4, true},
        {"missing weekday value", kWeekdayNumber, kNaN, 0, ST_OK, 0, false},
        {"host weekday missing", kWeekdayNumber, k7Mar2024, CALFMT_CAL_WEEKDAY, ST_INVALID_DATE, 4, true},
        {"missing year value", kYearNumber, kNaN, 0, ST_INVALID_DATE, 4, true},
        {"missing year quarter value", kYearQuarterQ, kNaN, 0, ST_OK, 0, false},
    };
    // Any case expecting ST_INVALID_DATE therefore proves the writer's status was passed on, since
    // no other path here yields that status.
    kernel.set_missing_status(ST_INVALID_DATE);
    for (const Case &c : cases) {
        // Each case starts with no override and empty records, so the single writer call checked
        // below is this case's own.
        kernel.restore_services();
        kernel.reset_records();
        // The named calendar service answers NaN for every day; the other services keep their real
        // answers.
        if (c.missing_service != 0) kernel.override_calendar(c.missing_service, [](double) { return kNaN; });
        // Width 5, decimals 4: the writer puts "." at the right of the five positions, whatever
        // status comes back.
        const Rendered r = call(c.slot, c.value, 5, 4);
        EXPECT_EQ(r.status, c.want) << c.what;
        EXPECT_EQ(r.field, "    .") << c.what;
        ASSERT_EQ(kernel.missing_calls().size(), 1u) << c.what;
        EXPECT_EQ(kernel.missing_calls()[0].decimals, c.writer_decimals) << c.what;
        // Only NaN is checked, because the value a missing request carries may be NaN or an
        // infinity.
        if (c.writer_sees_host_answer) {
            EXPECT_TRUE(std::isnan(kernel.missing_calls()[0].value)) << c.what;
        }
    }
}

// Unlike a month or weekday the host answers as NaN, a year answered as NaN for a present day goes
// to asterisks and never reaches the writer. ST_INVALID_DATE is set so that a status passed
// through would show, and ST_OK proves none was.
TEST_F(CalendarPartsTest, YearTheHostCannotGiveForAPresentValueShowsAsterisks) {
    kernel.set_missing_status(ST_INVALID_DATE);
    kernel.override_calendar(CALFMT_CAL_YEAR, [](double) { return kNaN; });
    const Rendered r = call(kYearNumber, k7Mar2024, 4);
    EXPECT_EQ(r.field, "****");
    EXPECT_EQ(r.status, ST_OK);
    EXPECT_TRUE(kernel.missing_calls().empty());
}

// Every slot of the parts, names and era against the host's format catalog,
// with validation on (refused in order, nothing written) and off (rendered).
TEST_F(CalendarPartsTest, BoundsOfEverySlot) {
    // The parts, the weekday and month names, both quarter forms and the era date; slot 13 again
    // appears by number.
    const int slots[] = {kDayOfMonth, kOrdinalDate,      kDayOfYear,     13,           kMonthNumber, kWeekdayNumber,
                         kYearNumber, kYearQuarterQ,  kWeekdayName,   kMonthName,   kQuarterNumber,
                         kQuarterRoman, kEraDate};
    for (int s : slots) {
        // The host's catalog entry supplies the slot's min_width, max_width and max_decimals, so
        // the cases follow the catalog.
        const host::FormatInfo &info = host::basic_slot(s);
        struct Case { int width; int decimals; calfmt_status want; };
        // One below the minimum width, the minimum, the maximum with the most decimals, one above
        // the maximum, negative decimals and one decimal too many. The fourth case also has
        // decimals -1 and still expects ST_WIDTH_TOO_LARGE, so widths are checked before decimals.
        const Case cases[] = {
            {info.min_width - 1, 0, ST_WIDTH_TOO_SMALL},
            {info.min_width, 0, ST_OK},
            {info.max_width, info.max_decimals, ST_OK},
            {info.max_width + 1, -1, ST_WIDTH_TOO_LARGE},
            {info.min_width, -1, ST_DECIMALS_TOO_SMALL},
            {info.max_width, info.max_decimals + 1, ST_DECIMALS_TOO_LARGE},
        };
        for (const Case &c : cases) {
            const Rendered checked = call(s, k7Mar2024, c.width, c.decimals, true);
            EXPECT_EQ(checked.status, c.want) << "slot " << s << " width " << c.width << " decimals " << c.decimals;
            if (c.want != ST_OK) {
                // A refused call leaves the output length unset and the field as call() filled it
                // with '~'. A minimum width of 1 gives a refused width of 0, and so an empty
                // field.
                EXPECT_EQ(checked.output_length, Rendered::kUnwritten) << "slot " << s;
                EXPECT_EQ(checked.field, std::string(static_cast<std::size_t>(c.width > 0 ? c.width : 0), '~'))
                    << "slot " << s << " width " << c.width;
            }
            // The same requests without validation all render with ST_OK and the requested length,
            // including the out-of-range widths and decimals.
            const Rendered unchecked = call(s, k7Mar2024, c.width, c.decimals, false);
            EXPECT_EQ(unchecked.status, ST_OK) << "slot " << s << " width " << c.width << " unvalidated";
            EXPECT_EQ(unchecked.output_length, c.width) << "slot " << s << " width " << c.width << " unvalidated";
        }
    }
}

// Host answers and widths the slots cannot expect (no validation): nothing is
// read outside the host's table or written outside the field, and a part that
// cannot be shown shows asterisks. call() checks the field's guards and that
// the request came back as sent.
TEST_F(CalendarPartsTest, OddHostAnswersAndWidths) {
    using Setup = std::function<void(HostKernel &)>;
    // Builds a setup that makes one calendar service return the same part for every day.
    const auto answer = [](int service, double part) {
        return Setup([service, part](HostKernel &k) { k.override_calendar(service, [part](double) { return part; }); });
    };
    // Builds a setup whose split service writes the given year, month and day, whatever the day
    // value.
    const auto split = [](double y, double m, double d) {
        return Setup([y, m, d](HostKernel &k) {
            k.override_split([y, m, d](double *year, double *month, double *day, double) {
                *year = y;
                *month = m;
                *day = d;
            });
        });
    };
    // Leaves the host as it is, for the cases that test only the width.
    const Setup ordinary = [](HostKernel &) {};
    struct Case {
        const char *what;
        int slot;
        int width;
        Setup setup;
        calfmt_status status;
        std::string want;
    };
    // 4294967299 is 2^32 + 3, which would read as month 3 if cut to 32 bits; it must show
    // asterisks. A quarter out of range gives ST_VALUE_OUT_OF_RANGE in the quarter slots, while
    // every other slot answers ST_OK. In the era cases the year 2024 shows as 06 and 2018, era
    // year 0, as asterisks. The year and quarter gives up its year first: one asterisk at width
    // three, only "Q1" at two, only the digit at one.
    const Case cases[] = {
        {"month 13 at width 1", kMonthNumber, 1, answer(CALFMT_CAL_MONTH, 13), ST_OK, "*"},
        {"month -1 at width 1", kMonthNumber, 1, answer(CALFMT_CAL_MONTH, -1), ST_OK, "*"},
        {"month 123 at width 2", kMonthNumber, 2, answer(CALFMT_CAL_MONTH, 123), ST_OK, "**"},
        {"month beyond 32 bits", kMonthNumber, 12, answer(CALFMT_CAL_MONTH, 1e300), ST_OK, "************"},
        {"weekday 10 at width 1", kWeekdayNumber, 1, answer(CALFMT_CAL_WEEKDAY, 10), ST_OK, "*"},
        {"day of month beyond 32 bits", kDayOfMonth, 12, answer(CALFMT_CAL_DAY_OF_MONTH, -1e10), ST_OK, "************"},
        {"ordinal date missing", kOrdinalDate, 7, answer(CALFMT_CAL_ORDINAL, kNaN), ST_OK, "*******"},
        {"ordinal date missing, day of year", kDayOfYear, 12, answer(CALFMT_CAL_ORDINAL, kNaN), ST_OK, "************"},
        {"year beyond 32 bits", kYearNumber, 12, answer(CALFMT_CAL_YEAR, 1e12), ST_OK, "************"},
        {"negative year keeps its sign", kYearNumber, 4, answer(CALFMT_CAL_YEAR, -5), ST_OK, "  -5"},
        {"negative two-digit year", kYearNumber, 3, answer(CALFMT_CAL_YEAR, -1907), ST_OK, " -7"},
        {"quarter 12 in the year and quarter", kYearQuarterQ, 6, answer(CALFMT_CAL_QUARTER, 12), ST_OK, "2024Q*"},
        {"year missing in the year and quarter", kYearQuarterQ, 6, answer(CALFMT_CAL_YEAR, kNaN), ST_OK, "****Q1"},
        {"weekday 8 has no name", kWeekdayName, 9, answer(CALFMT_CAL_WEEKDAY, 8), ST_OK, "*********"},
        {"weekday 0 has no name", kWeekdayName, 3, answer(CALFMT_CAL_WEEKDAY, 0), ST_OK, "***"},
        {"month 13 has no name", kMonthName, 5, answer(CALFMT_CAL_MONTH, 13), ST_OK, "*****"},
        {"month beyond 32 bits has no name", kMonthName, 5, answer(CALFMT_CAL_MONTH, 4294967299.0), ST_OK, "*****"},
        {"no locale table", kMonthName, 5, [](HostKernel &k) { k.set_locale_table_present(false); }, ST_OK, "*****"},
        {"locale chain guard set", kWeekdayName, 4, [](HostKernel &k) { k.set_locale_guard(1); }, ST_OK, "****"},
        {"weekday name left out", kWeekdayName, 4,
         [](HostKernel &k) { k.remove_locale_item(CALFMT_ITEM_WEEKDAY_NAME + 5); }, ST_OK, "****"},
        {"empty month name", kMonthName, 4, [](HostKernel &k) { k.set_locale_item(CALFMT_ITEM_MONTH_NAME + 3, ""); },
         ST_OK, "    "},
        {"quarter 5 in numerals", kQuarterRoman, 4, answer(CALFMT_CAL_QUARTER, 5), ST_VALUE_OUT_OF_RANGE, "****"},
        {"quarter 0 in numerals", kQuarterRoman, 3, answer(CALFMT_CAL_QUARTER, 0), ST_VALUE_OUT_OF_RANGE, "***"},
        {"quarter beyond 32 bits", kQuarterNumber, 12, answer(CALFMT_CAL_QUARTER, 1e20), ST_VALUE_OUT_OF_RANGE,
         "************"},
        {"era month 100, day missing", kEraDate, 10, split(2024, 100, kNaN), ST_OK, "R.06/**/**"},
        {"era year beyond 32 bits", kEraDate, 10, split(1e300, 3, 7), ST_OK, "R.**/03/07"},
        {"era year 0", kEraDate, 10, split(2018, 3, 7), ST_OK, "R.**/03/07"},
        {"era day 0", kEraDate, 10, split(2024, 3, 0), ST_OK, "R.06/03/**"},
        // The ordinal date's last five positions are zero-filled whatever the answer.
        {"ordinal date of year 0", kOrdinalDate, 7, answer(CALFMT_CAL_ORDINAL, 66), ST_OK, "  00066"},
        {"negative ordinal date", kOrdinalDate, 7, answer(CALFMT_CAL_ORDINAL, -5), ST_OK, "  000-5"},
        {"day of year 366", kDayOfYear, 5, answer(CALFMT_CAL_ORDINAL, 2024366), ST_OK, "  366"},
        {"year 5 keeps two digits", kYearNumber, 4, answer(CALFMT_CAL_YEAR, 5), ST_OK, "  05"},
        // Widths no validation would let through.
        {"year number at width 1", kYearNumber, 1, ordinary, ST_OK, "*"},
        {"year 2005 at width 1", kYearNumber, 1, answer(CALFMT_CAL_YEAR, 2005), ST_OK, "5"},
        {"year 5 at width 1", kYearNumber, 1, answer(CALFMT_CAL_YEAR, 5), ST_OK, "5"},
        {"quarter at width 1", kQuarterNumber, 1, ordinary, ST_OK, "1"},
        {"ordinal date at width 3", kOrdinalDate, 3, ordinary, ST_OK, "***"},
        {"ordinal date at width 9", kOrdinalDate, 9, ordinary, ST_OK, "  2024067"},
        {"day of month at width 1", kDayOfMonth, 1, ordinary, ST_OK, "7"},
        {"year and quarter at width 8", kYearQuarterQ, 8, ordinary, ST_OK, "  2024Q1"},
        {"year and quarter at width 3", kYearQuarterQ, 3, ordinary, ST_OK, "*Q1"},
        {"year and quarter at width 2", kYearQuarterQ, 2, ordinary, ST_OK, "Q1"},
        {"year and quarter at width 1", kYearQuarterQ, 1, ordinary, ST_OK, "1"},
        {"numeral wider than the field", kQuarterRoman, 1, answer(CALFMT_CAL_QUARTER, 2), ST_OK, "*"},
        {"numeral as wide as the field", kQuarterRoman, 2, answer(CALFMT_CAL_QUARTER, 2), ST_OK, "II"},
        {"weekday name at width 200", kWeekdayName, 200, ordinary, ST_OK, right_justified("Thursday", 200)},
        {"era date at width 1", kEraDate, 1, ordinary, ST_OK, "0"},
        {"era date at width 11", kEraDate, 11, ordinary, ST_OK, "R06/03/07  "},
        {"era date at width 40", kEraDate, 40, ordinary, ST_OK, "R06/03/07" + std::string(31, ' ')},
    };
    // Some setups change the locale texts, the table and the guard word, which restore_services
    // leaves alone, so each case puts all of them back before its own setup.
    for (const Case &c : cases) {
        kernel.restore_services();
        kernel.set_locale(host::english_texts());
        kernel.set_locale_table_present(true);
        kernel.set_locale_guard(0);
        c.setup(kernel);
        // 7 March 2024 is a Thursday in the first quarter, which the name and quarter cases
        // expect.
        const Rendered r = call(c.slot, k7Mar2024, c.width);
        EXPECT_EQ(r.field, c.want) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        // Asterisk and padded results alike take exactly the requested width.
        EXPECT_EQ(r.output_length, c.width) << c.what;
    }
    // Widths of zero or less write nothing, whatever the slot.
    for (int s : {kDayOfMonth, kOrdinalDate, kDayOfYear, kMonthNumber, kWeekdayNumber, kYearNumber, kYearQuarterQ,
                  kWeekdayName, kMonthName, kQuarterNumber, kQuarterRoman, kEraDate}) {
        // Only the field is checked here: for these widths no character may reach it.
        for (int width : {0, -1, -40}) EXPECT_EQ(call(s, k7Mar2024, width).field, "") << "slot " << s;
    }
}

}  // namespace
}  // namespace calfmt::test
