// Dates with the host's month abbreviation: month and year (slot 29) and the
// day in front of it (slot 1).
#include <string>

#include "tests/support.h"

namespace calfmt::test {
namespace {

using MonthAbbrevTest = BasicModuleTest;

TEST_F(MonthAbbrevTest, EveryWidthForSeveralDates) {
    // Slot 29 accepts widths 5 to 7: width 5 shows a two-digit year, 6 puts one blank before that
    // same text, and 7 shows all four digits; slot 1 runs from 5 to 11, and only 11 adds hyphens.
    expect_every_width(kMonthAbbrevYear, k7Mar2024, {"MAR24", " MAR24", "MAR2024"});
    expect_every_width(kDayMonthAbbrevYear, k7Mar2024,
                       {"07MAR", " 07MAR", "07MAR24", " 07MAR24", "07MAR2024", " 07MAR2024", "07-MAR-2024"});
    // Each row is slot, day, width and expected text; the year 19999 keeps "99" in the two-digit
    // forms but has no room in four places, so those forms show asterisks.
    const Shown cases[] = {
        {kMonthAbbrevYear, day_of(2005, 11, 30), 5, "NOV05"},
        {kMonthAbbrevYear, day_of(2000, 1, 1), 6, " JAN00"},
        {kMonthAbbrevYear, k31Dec19999, 5, "DEC99"},
        {kMonthAbbrevYear, k31Dec19999, 7, "DEC****"},
        {kDayMonthAbbrevYear, day_of(2009, 12, 25), 8, " 25DEC09"},
        {kDayMonthAbbrevYear, day_of(2009, 12, 25), 11, "25-DEC-2009"},
        {kDayMonthAbbrevYear, kFirstDay, 10, " 01JAN1582"},
        {kDayMonthAbbrevYear, k31Dec19999, 9, "31DEC****"},
        {kDayMonthAbbrevYear, k31Dec19999, 11, "31-DEC-****"},
    };
    expect_shown(cases, true);
}

TEST_F(MonthAbbrevTest, AYearBelowAThousandGetsALeadingZero) {
    // The split answers June 999 whatever the day, so the month comes from the split too; width 7
    // zero-pads the year to 0999 and width 5 keeps only its last two digits.
    kernel.override_split([](double *y, double *m, double *d, double) { *y = 999; *m = 6; *d = 1; });
    EXPECT_EQ(call(kMonthAbbrevYear, k7Mar2024, 7).field, "JUN0999");
    EXPECT_EQ(call(kMonthAbbrevYear, k7Mar2024, 5).field, "JUN99");
}

TEST_F(MonthAbbrevTest, ValidationBoundsAndOrder) {
    // Rows are slot, width, decimals and status; width 8 with decimals -1 reports the width, so
    // the width is checked before the decimals.
    const Checked cases[] = {
        {kMonthAbbrevYear, 4, 0, ST_WIDTH_TOO_SMALL},     {kMonthAbbrevYear, 8, -1, ST_WIDTH_TOO_LARGE},
        {kMonthAbbrevYear, 7, -1, ST_DECIMALS_TOO_SMALL}, {kMonthAbbrevYear, 7, 7, ST_DECIMALS_TOO_LARGE},
        {kMonthAbbrevYear, 5, 6, ST_OK},                  {kDayMonthAbbrevYear, 4, 0, ST_WIDTH_TOO_SMALL},
        {kDayMonthAbbrevYear, 12, 0, ST_WIDTH_TOO_LARGE}, {kDayMonthAbbrevYear, 11, 8, ST_OK},
        {kDayMonthAbbrevYear, 11, 9, ST_DECIMALS_TOO_LARGE},
    };
    expect_checked(cases, k7Mar2024);
}

TEST_F(MonthAbbrevTest, AbbreviationsComeFromTheHostsTextsAsStored) {
    host::LocaleTexts texts = host::english_texts();
    texts.month_abbrevs[2] = "mRzx";  // only the first three characters are used
    kernel.set_locale(texts);
    // The stored case is kept: "mRzx" is neither upper-cased nor read past its third character.
    EXPECT_EQ(call(kDayMonthAbbrevYear, k7Mar2024, 11).field, "07-mRz-2024");
    EXPECT_EQ(call(kMonthAbbrevYear, k7Mar2024, 7).field, "mRz2024");

    // A short item or a table the host does not offer leaves blanks, and
    // nothing is read past the item.
    kernel.set_locale_item(CALFMT_ITEM_MONTH_ABBREV + 3, "Mz");
    // Item offset 3 is the one read for March here; its missing third letter becomes a blank.
    EXPECT_EQ(call(kMonthAbbrevYear, k7Mar2024, 7).field, "Mz 2024");
    kernel.set_locale_table_present(false);
    EXPECT_EQ(call(kDayMonthAbbrevYear, k7Mar2024, 9).field, "07   2024");
}

TEST_F(MonthAbbrevTest, OddMonthsAndDaysFromTheHostShowBlanksAndAsterisks) {
    kernel.override_split([](double *y, double *m, double *d, double) { *y = 2024; *m = 13; *d = 7; });
    // Month 13 has no abbreviation, so three blanks stand in its place; a day of 123 does not fit
    // two places and shows asterisks.
    EXPECT_EQ(call(kMonthAbbrevYear, k7Mar2024, 7).field, "   2024");
    kernel.override_calendar(CALFMT_CAL_DAY_OF_MONTH, [](double) { return 123.0; });
    EXPECT_EQ(call(kDayMonthAbbrevYear, k7Mar2024, 9).field, "**   2024");
}

TEST_F(MonthAbbrevTest, UnvalidatedWidthsOutsideTheBoundsWriteLess) {
    // Without validation, a width below the minimum keeps the front of the text ("07MAR" cut to
    // "07MA"), a width of zero or less writes nothing, and a wider field gets blanks in front; the
    // status stays ST_OK throughout.
    struct Case { int slot; int width; const char *want; };
    const Case cases[] = {
        {kDayMonthAbbrevYear, 4, "07MA"},  {kDayMonthAbbrevYear, 3, "07M"},  {kDayMonthAbbrevYear, 2, "07"},
        {kDayMonthAbbrevYear, 1, "0"},     {kDayMonthAbbrevYear, 0, ""},     {kDayMonthAbbrevYear, -5, ""},
        {kDayMonthAbbrevYear, 13, "  07-MAR-2024"}, {kMonthAbbrevYear, 4, "MAR2"}, {kMonthAbbrevYear, 0, ""},
        {kMonthAbbrevYear, 9, "  MAR2024"},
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
    // Infinity is taken as missing: the writer gets decimals 0 although 3 were asked, and its
    // ST_INVALID_DATE does not reach the caller.
    Rendered r = call(kDayMonthAbbrevYear, kInf, 7, 3);
    EXPECT_EQ(r.status, ST_OK);
    EXPECT_EQ(r.field, "      .");
    EXPECT_EQ(r.output_length, 7);
    ASSERT_EQ(kernel.missing_calls().size(), 1u);
    EXPECT_EQ(kernel.missing_calls()[0].decimals, 0);

    for (int slot : {kDayMonthAbbrevYear, kMonthAbbrevYear}) {
        // A day past kLastDay fills the whole width with asterisks and still reports that width as
        // the output length.
        r = call(slot, kLastDay + 1, 7);
        EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE) << "slot " << slot;
        EXPECT_EQ(r.field, "*******") << "slot " << slot;
        EXPECT_EQ(r.output_length, 7) << "slot " << slot;
    }
}

TEST_F(MonthAbbrevTest, DayMonthYearAsksTheHostForTheDayThenTheMonthYear) {
    (void)call(kDayMonthAbbrevYear, k7Mar2024, 11);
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
