// DTDATE: a timestamp in seconds as ddMMMyy and its neighbours, through the
// routine calstmpd hands over. The layout reads the day number through a
// value of the routine's own; the host's value is never written. What it
// does as DTWKDATX does: stamp_modules_test.cpp.
#include <cfloat>
#include <vector>

#include "tests/stamp_support.h"

namespace calfmt::test {
namespace {

class DtdateTest : public StampModuleTest {
protected:
    DtdateTest() : StampModuleTest("calstmpd") {}
};

constexpr double k7Mar2024Noon = seconds_of(k7Mar2024, 43200);

TEST_F(DtdateTest, EveryWidthForSeveralDates) {
    expect_every_width(k7Mar2024Noon, {"07MAR", " 07MAR", "07MAR24", " 07MAR24", "07MAR2024"});
    const StampShown cases[] = {
        {seconds_of(day_of(2009, 12, 25), 86399), 7, "25DEC09"},
        {seconds_of(day_of(2005, 1, 31)), 8, " 31JAN05"},
        {kFirstSecond, 9, "01JAN1582"},
        {kEndSecond - 0.5, 7, "26DEC00"},
        {kEndSecond - 0.5, 9, "26DEC****"},
        {seconds_of(k31Dec19999, 1), 9, "31DEC****"},
    };
    expect_shown(cases, true);
}

TEST_F(DtdateTest, TheHostSeesTheDayNumber) {
    std::vector<double> seen;
    kernel.override_calendar(CALFMT_CAL_DAY_OF_MONTH, [&seen](double day) {
        seen.push_back(day);
        return 7.0;
    });
    EXPECT_EQ(call(k7Mar2024Noon, 7).field, "07MAR24");
    EXPECT_EQ(seen, std::vector<double>{k7Mar2024});
}

// Narrower than the base module's slot 1 (widths 5 to 11, decimals 0 to 8).
TEST_F(DtdateTest, ValidationBoundsAndOrder) {
    const StampChecked cases[] = {
        {4, 0, ST_WIDTH_TOO_SMALL},     {10, 0, ST_WIDTH_TOO_LARGE},    {11, 0, ST_WIDTH_TOO_LARGE},
        {10, -1, ST_WIDTH_TOO_LARGE},   {4, 9, ST_WIDTH_TOO_SMALL},     {7, -1, ST_DECIMALS_TOO_SMALL},
        {7, 1, ST_DECIMALS_TOO_LARGE},  {9, 8, ST_DECIMALS_TOO_LARGE},  {5, 0, ST_OK},
        {9, 0, ST_OK},
    };
    expect_checked(cases, k7Mar2024Noon);
}

TEST_F(DtdateTest, UnvalidatedRequestsRenderAnyWidthAndDecimals) {
    struct Case { int width; int decimals; const char *want; };
    const Case cases[] = {
        {10, 0, " 07MAR2024"}, {11, 0, "07-MAR-2024"}, {13, 0, "  07-MAR-2024"}, {4, 0, "07MA"},
        {1, 0, "0"},           {0, 0, ""},             {-3, 0, ""},              {7, 5, "07MAR24"},
        {7, -4, "07MAR24"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(k7Mar2024Noon, c.width, c.decimals);
        EXPECT_EQ(r.field, c.want) << "width " << c.width;
        EXPECT_EQ(r.status, ST_OK) << "width " << c.width;
    }
}

}  // namespace
}  // namespace calfmt::test
