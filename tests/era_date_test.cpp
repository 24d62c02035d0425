// Dates of the Japanese era calendar (slot 30): era initial, era year, month
// and day at widths 2 to 10.
#include <string>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

using EraDateTest = BasicModuleTest;

TEST_F(EraDateTest, EveryWidth) {
    // The texts of widths 2 to 10.
    struct Case { const char *what; double day; std::vector<std::string> by_width; };
    const Case cases[] = {
        {"8 January 1989, first day of Heisei",
         10600, {"01", "H01", "H.01", "H0101", "H01/01", "H010108", "H.010108", "H01/01/08", "H.01/01/08"}},
        {"9 March 2005", day_of(2005, 3, 9), {"17", "H17", "H.17", "H1703", "H17/03", "H170309", "H.170309", "H17/03/09", "H.17/03/09"}},
        {"31 December 2005",
         day_of(2005, 12, 31), {"17", "H17", "H.17", "H1712", "H17/12", "H171231", "H.171231", "H17/12/31", "H.17/12/31"}},
        {"7 March 2024", k7Mar2024, {"06", "R06", "R.06", "R0603", "R06/03", "R060307", "R.060307", "R06/03/07", "R.06/03/07"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expect_every_width(kEraDate, c.day, c.by_width);
    }
}

// Each era begins on its first day; the day before goes on with the era
// before it, also within the calendar year in which the new era begins.
TEST_F(EraDateTest, FirstDayOfEachEraAndTheDayBefore) {
    struct Case { double day; const char *want; };
    const Case cases[] = {
        {-33507, "**********"},  {-33506, "M.01/04/06"},  // 6 April 1868
        {-17322, "M.45/07/29"},  {-17321, "T.01/07/30"},  // 30 July 1912
        {-12061, "T.15/12/24"},  {-12060, "S.01/12/25"},  // 25 December 1926
        {10599, "S.64/01/07"},   {10600, "H.01/01/08"},   // 8 January 1989
        {21669, "H.31/04/30"},   {21670, "R.01/05/01"},   // 1 May 2019
        {10599.5, "S.64/01/07"}, {-33506.5, "**********"},  // fractions compare too
        {day_of(2117, 12, 31), "R.99/12/31"}, {day_of(2118, 1, 1), "R.**/01/01"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(kEraDate, c.day, 10);
        EXPECT_EQ(r.field, c.want) << "day " << c.day;
        EXPECT_EQ(r.status, ST_OK) << "day " << c.day;
        EXPECT_EQ(r.output_length, 10) << "day " << c.day;
    }
}

// The writer answers ST_INVALID_DATE; the common value check drops it.
TEST_F(EraDateTest, ValuesTheRoutineCannotDate) {
    kernel.set_missing_status(ST_INVALID_DATE);
    Rendered r = call(kEraDate, kNaN, 6, 3);
    EXPECT_EQ(r.status, ST_OK);
    EXPECT_EQ(r.field, "     .");
    ASSERT_EQ(kernel.missing_calls().size(), 1u);
    EXPECT_EQ(kernel.missing_calls()[0].decimals, 0);

    r = call(kEraDate, kLastDay + 1, 6);
    EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE);
    EXPECT_EQ(r.field, "******");
    EXPECT_EQ(r.output_length, 6);

    // The host cannot date the value, or dates it in a negative year: the
    // field holds blanks and the output length stays unwritten.
    kernel.override_calendar(CALFMT_CAL_ORDINAL, [](double) { return kNaN; });
    r = call(kEraDate, k7Mar2024, 6);
    EXPECT_EQ(r.status, ST_INVALID_DATE);
    EXPECT_EQ(r.field, "      ");
    EXPECT_EQ(r.output_length, Rendered::kUnwritten);

    kernel.restore_services();
    kernel.override_split([](double *y, double *m, double *d, double) { *y = -0.5; *m = 3; *d = 7; });
    r = call(kEraDate, k7Mar2024, 10);
    EXPECT_EQ(r.status, ST_NEGATIVE_YEAR);
    EXPECT_EQ(r.field, "          ");
    EXPECT_EQ(r.output_length, Rendered::kUnwritten);
}

}  // namespace
}  // namespace calfmt::test
