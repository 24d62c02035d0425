// Dates with the host's month abbreviation: month and year (slot 29) and the
// day in front of it (slot 1).
#include <string>

#include "tests/support.h"

namespace calfmt::test {
namespace {

constexpr int kMonthYear = 29;
constexpr int kDayMonthYear = 1;

using MonthAbbrevTest = BasicModuleTest;

TEST_F(MonthAbbrevTest, EveryWidthForSeveralDates) {
    struct Case { int slot; double day; int width; const char *want; };
    const Case cases[] = {
        {kMonthYear, k7Mar2024, 5, "MAR24"},
        {kMonthYear, k7Mar2024, 6, " MAR24"},
        {kMonthYear, k7Mar2024, 7, "MAR2024"},
        {kMonthYear, day_of(2005, 11, 30), 5, "NOV05"},
        {kMonthYear, day_of(2000, 1, 1), 6, " JAN00"},
        {kMonthYear, k31Dec19999, 5, "DEC99"},
        {kMonthYear, k31Dec19999, 7, "DEC****"},
        {kDayMonthYear, k7Mar2024, 5, "07MAR"},
        {kDayMonthYear, k7Mar2024, 6, " 07MAR"},
        {kDayMonthYear, k7Mar2024, 7, "07MAR24"},
        {kDayMonthYear, k7Mar2024, 8, " 07MAR24"},
        {kDayMonthYear, k7Mar2024, 9, "07MAR2024"},
        {kDayMonthYear, k7Mar2024, 10, " 07MAR2024"},
        {kDayMonthYear, k7Mar2024, 11, "07-MAR-2024"},
        {kDayMonthYear, day_of(2009, 12, 25), 8, " 25DEC09"},
        {kDayMonthYear, day_of(2009, 12, 25), 11, "25-DEC-2009"},
        {kDayMonthYear, kFirstDay, 10, " 01JAN1582"},
        {kDayMonthYear, k31Dec19999, 9, "31DEC****"},
        {kDayMonthYear, k31Dec19999, 11, "31-DEC-****"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.slot, c.day, c.width, 0, true);
        EXPECT_EQ(r.field, c.want) << "slot " << c.slot << " day " << c.day << " width " << c.width;
        EXPECT_EQ(r.status, ST_OK) << "slot " << c.slot << " width " << c.width;
        EXPECT_EQ(r.output_length, c.width) << "slot " << c.slot << " width " << c.width;
    }
}

TEST_F(MonthAbbrevTest, AYearBelowAThousandGetsALeadingZero) {
    kernel.override_split([](double *y, double *m, double *d, double) { *y = 999; *m = 6; *d = 1; });
    EXPECT_EQ(call(kMonthYear, k7Mar2024, 7).field, "JUN0999");
    EXPECT_EQ(call(kMonthYear, k7Mar2024, 5).field, "JUN99");
}

TEST_F(MonthAbbrevTest, ValidationBoundsAndOrder) {
    struct Case { int slot; int width; int decimals; calfmt_status want; };
    const Case cases[] = {
        {kMonthYear, 4, 0, ST_WIDTH_TOO_SMALL},     {kMonthYear, 8, -1, ST_WIDTH_TOO_LARGE},
        {kMonthYear, 7, -1, ST_DECIMALS_TOO_SMALL}, {kMonthYear, 7, 7, ST_DECIMALS_TOO_LARGE},
        {kMonthYear, 5, 6, ST_OK},                  {kDayMonthYear, 4, 0, ST_WIDTH_TOO_SMALL},
        {kDayMonthYear, 12, 0, ST_WIDTH_TOO_LARGE}, {kDayMonthYear, 11, 8, ST_OK},
        {kDayMonthYear, 11, 9, ST_DECIMALS_TOO_LARGE},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.slot, k7Mar2024, c.width, c.decimals, true);
        EXPECT_EQ(r.status, c.want) << "slot " << c.slot << " width " << c.width << " decimals " << c.decimals;
        if (c.want != ST_OK) {
            EXPECT_EQ(r.output_length, Rendered::kUnwritten) << "slot " << c.slot;
        }
    }
}

TEST_F(MonthAbbrevTest, AbbreviationsComeFromTheHostsTextsAsStored) {
    host::LocaleTexts texts = host::english_texts();
    texts.month_abbrevs[2] = "mRzx";  // only the first three characters are used
    kernel.set_locale(texts);
    EXPECT_EQ(call(kDayMonthYear, k7Mar2024, 11).field, "07-mRz-2024");
    EXPECT_EQ(call(kMonthYear, k7Mar2024, 7).field, "mRz2024");

    // A short item or a table the host does not offer leaves blanks, and
    // nothing is read past the item.
    kernel.set_locale_item(CALFMT_ITEM_MONTH_ABBREV + 3, "Mz");
    EXPECT_EQ(call(kMonthYear, k7Mar2024, 7).field, "Mz 2024");
    kernel.set_locale_table_present(false);
    EXPECT_EQ(call(kDayMonthYear, k7Mar2024, 9).field, "07   2024");
}

TEST_F(MonthAbbrevTest, OddMonthsAndDaysFromTheHostShowBlanksAndAsterisks) {
    kernel.override_split([](double *y, double *m, double *d, double) { *y = 2024; *m = 13; *d = 7; });
    EXPECT_EQ(call(kMonthYear, k7Mar2024, 7).field, "   2024");
    kernel.override_calendar(CALFMT_CAL_DAY_OF_MONTH, [](double) { return 123.0; });
    EXPECT_EQ(call(kDayMonthYear, k7Mar2024, 9).field, "**   2024");
}

TEST_F(MonthAbbrevTest, UnvalidatedWidthsOutsideTheBoundsWriteLess) {
    struct Case { int slot; int width; const char *want; };
    const Case cases[] = {
        {kDayMonthYear, 4, "07MA"},  {kDayMonthYear, 3, "07M"},  {kDayMonthYear, 2, "07"},
        {kDayMonthYear, 1, "0"},     {kDayMonthYear, 0, ""},     {kDayMonthYear, -5, ""},
        {kDayMonthYear, 13, "  07-MAR-2024"}, {kMonthYear, 4, "MAR2"}, {kMonthYear, 0, ""},
        {kMonthYear, 9, "  MAR2024"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.slot, k7Mar2024, c.width);
        EXPECT_EQ(r.field, c.want) << "slot " << c.slot << " width " << c.width;
        EXPECT_EQ(r.status, ST_OK) << "slot " << c.slot << " width " << c.width;
    }
}

TEST_F(MonthAbbrevTest, MissingAndOutOfRangeValues) {
    // Slot 1 sets the output length before it looks at the value.
    kernel.set_missing_status(ST_INVALID_DATE);
    Rendered r = call(kDayMonthYear, kInf, 7, 3);
    EXPECT_EQ(r.status, ST_OK);
    EXPECT_EQ(r.field, "      .");
    EXPECT_EQ(r.output_length, 7);
    ASSERT_EQ(kernel.missing_calls().size(), 1u);
    EXPECT_EQ(kernel.missing_calls()[0].decimals, 0);

    for (int slot : {kDayMonthYear, kMonthYear}) {
        r = call(slot, kLastDay + 1, 7);
        EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE) << "slot " << slot;
        EXPECT_EQ(r.field, "*******") << "slot " << slot;
        EXPECT_EQ(r.output_length, 7) << "slot " << slot;
    }
}

TEST_F(MonthAbbrevTest, DayMonthYearAsksTheHostForTheDayThenTheMonthYear) {
    (void)call(kDayMonthYear, k7Mar2024, 11);
    const std::vector<std::pair<int, int>> want = {
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_DAY_OF_MONTH},
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_ORDINAL},
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_SPLIT},
    };
    EXPECT_EQ(kernel.call_log(), want);
    EXPECT_TRUE(kernel.marked(CALFMT_GROUP_CALENDAR));
}

}  // namespace
}  // namespace calfmt::test
