// DTDATE: a timestamp in seconds as ddMMMyy and its neighbours, through the
// routine calstmpd hands over. The layout reads the day number through a
// value of the routine's own; the host's value is never written.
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
    struct Case { double seconds; int width; const char *want; };
    const Case cases[] = {
        {k7Mar2024Noon, 5, "07MAR"},
        {k7Mar2024Noon, 6, " 07MAR"},
        {k7Mar2024Noon, 7, "07MAR24"},
        {k7Mar2024Noon, 8, " 07MAR24"},
        {k7Mar2024Noon, 9, "07MAR2024"},
        {seconds_of(day_of(2009, 12, 25), 86399), 7, "25DEC09"},
        {seconds_of(day_of(2005, 1, 31)), 8, " 31JAN05"},
        {kFirstSecond, 9, "01JAN1582"},
        {kEndSecond - 0.5, 7, "26DEC00"},
        {kEndSecond - 0.5, 9, "26DEC****"},
        {seconds_of(k31Dec19999, 1), 9, "31DEC****"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.seconds, c.width, 0, true);
        EXPECT_EQ(r.field, c.want) << "seconds " << c.seconds << " width " << c.width;
        EXPECT_EQ(r.status, ST_OK) << "seconds " << c.seconds << " width " << c.width;
        EXPECT_EQ(r.output_length, c.width) << "seconds " << c.seconds << " width " << c.width;
    }
}

TEST_F(DtdateTest, SecondsBecomeTheDayTheyFallIn) {
    struct Case { double seconds; const char *want; };
    const Case cases[] = {
        {0.0, "01JAN1960"},
        {-0.0, "01JAN1960"},
        {DBL_TRUE_MIN, "01JAN1960"},
        {86399.5, "01JAN1960"},
        {86400, "02JAN1960"},
        // The division is made in doubles: the smallest negative subnormal
        // divides to -0.0 and stays on day 0, a tiny normal one does not.
        {-DBL_TRUE_MIN, "01JAN1960"},
        {-1e-300, "31DEC1959"},
        {-0.5, "31DEC1959"},
        {-1, "31DEC1959"},
        {-86400, "31DEC1959"},
        {-86400.5, "30DEC1959"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.seconds, 9);
        EXPECT_EQ(r.field, c.want) << "seconds " << c.seconds;
        EXPECT_EQ(r.status, ST_OK) << "seconds " << c.seconds;
    }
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

TEST_F(DtdateTest, SecondsOutsideTheCalendarGiveAsterisks) {
    struct Case { double seconds; calfmt_status want; const char *field; };
    const Case cases[] = {
        {kFirstSecond, ST_OK, "01JAN82"},
        {kFirstSecond - 0.5, ST_VALUE_OUT_OF_RANGE, "*******"},
        {kFirstSecond - 86400, ST_VALUE_OUT_OF_RANGE, "*******"},
        {kEndSecond - 0.5, ST_OK, "26DEC00"},
        {kEndSecond, ST_VALUE_OUT_OF_RANGE, "*******"},
        {1e300, ST_VALUE_OUT_OF_RANGE, "*******"},
        {-1e300, ST_VALUE_OUT_OF_RANGE, "*******"},
        {DBL_MAX, ST_VALUE_OUT_OF_RANGE, "*******"},
        {-DBL_MAX, ST_VALUE_OUT_OF_RANGE, "*******"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.seconds, 7, 0, true);
        EXPECT_EQ(r.status, c.want) << "seconds " << c.seconds;
        EXPECT_EQ(r.field, c.field) << "seconds " << c.seconds;
        EXPECT_EQ(r.output_length, 7) << "seconds " << c.seconds;
    }
}

// Narrower than the base module's slot 1 (widths 5 to 11, decimals 0 to 8).
TEST_F(DtdateTest, ValidationBoundsAndOrder) {
    struct Case { int width; int decimals; calfmt_status want; };
    const Case cases[] = {
        {4, 0, ST_WIDTH_TOO_SMALL},     {10, 0, ST_WIDTH_TOO_LARGE},    {11, 0, ST_WIDTH_TOO_LARGE},
        {10, -1, ST_WIDTH_TOO_LARGE},   {4, 9, ST_WIDTH_TOO_SMALL},     {7, -1, ST_DECIMALS_TOO_SMALL},
        {7, 1, ST_DECIMALS_TOO_LARGE},  {9, 8, ST_DECIMALS_TOO_LARGE},  {5, 0, ST_OK},
        {9, 0, ST_OK},
    };
    for (const Case &c : cases) {
        for (double seconds : {k7Mar2024Noon, kNaN}) {
            const Rendered r = call(seconds, c.width, c.decimals, true);
            if (c.want == ST_OK) {
                EXPECT_EQ(r.output_length, c.width) << "width " << c.width;
                continue;
            }
            EXPECT_EQ(r.status, c.want) << "width " << c.width << " decimals " << c.decimals;
            EXPECT_EQ(r.field, std::string(static_cast<std::size_t>(c.width), '~')) << "width " << c.width;
            EXPECT_EQ(r.output_length, Rendered::kUnwritten) << "width " << c.width;
        }
    }
    EXPECT_TRUE(kernel.missing_calls().size() == 2u) << "only the two accepted requests reach the writer";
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

// Decided on the seconds before any division: the writer gets the request as
// the host sent it, decimals included, and its status is the routine's.
TEST_F(DtdateTest, AMissingTimestampGoesToTheWriterAsSent) {
    const double missing[] = {kNaN, -kNaN, kInf, -kInf, from_bits(0x7FF8DEADBEEF0001ull),
                              from_bits(0xFFF0000000000001ull), from_bits(0x7FFFFFFFFFFFFFFFull)};
    for (calfmt_status writer : {ST_INVALID_DATE, ST_OK, 0x12345678u}) {
        kernel.set_missing_status(writer);
        for (double seconds : missing) {
            kernel.reset_records();
            const Rendered r = call(seconds, 7, 3);
            EXPECT_EQ(r.status, writer) << "seconds " << seconds;
            EXPECT_EQ(r.field, "      .") << "seconds " << seconds;
            EXPECT_EQ(r.output_length, 7);
            ASSERT_EQ(kernel.missing_calls().size(), 1u);
            EXPECT_EQ(kernel.missing_calls()[0].decimals, 3);
            EXPECT_TRUE(same_bits(kernel.missing_calls()[0].value, seconds)) << "the writer sees the seconds";
            const std::vector<std::pair<int, int>> only_the_writer = {
                {CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING}};
            EXPECT_EQ(kernel.call_log(), only_the_writer);
        }
    }
}

TEST_F(DtdateTest, NoWidthOrSecondsWritesOutsideTheField) {
    const double values[] = {k7Mar2024Noon, kFirstSecond, kEndSecond - 1, kEndSecond, -0.0, kNaN,
                             -kInf, 1e300, -DBL_TRUE_MIN, 4e18};
    for (int32_t width = -2; width <= 14; ++width) {
        for (bool validate : {false, true}) {
            for (double seconds : values) (void)call(seconds, width, 0, validate);
        }
    }
}

}  // namespace
}  // namespace calfmt::test
