// DTWKDATX: a timestamp in seconds as a weekday date with the day before the
// month, through the routine calstmpw hands over. The month name, day and
// year texts come from the host's date-texts service; whatever it writes,
// the routine reads no further than its buffers.
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "host/calendar.h"
#include "tests/stamp_support.h"

namespace calfmt::test {
namespace {

class DtwkdatxTest : public StampModuleTest {
protected:
    DtwkdatxTest() : StampModuleTest("calstmpw") {}
};

constexpr double k25Sep2003 = seconds_of(day_of(2003, 9, 25), 86399.5);  // a Thursday
constexpr double k5Mar2003 = seconds_of(day_of(2003, 3, 5), 1);          // a Wednesday

TEST_F(DtwkdatxTest, EveryWidthBand) {
    struct Case { double seconds; int width; const char *want; };
    const Case cases[] = {
        {k25Sep2003, 3, "Thu"},
        {k25Sep2003, 8, "     Thu"},
        {k25Sep2003, 9, " Thursday"},
        {k25Sep2003, 14, "      Thursday"},
        {k25Sep2003, 15, " Thu, 25 Sep 03"},
        {k25Sep2003, 16, "  Thu, 25 Sep 03"},
        {k25Sep2003, 17, " Thu, 25 Sep 2003"},
        {k25Sep2003, 22, "      Thu, 25 Sep 2003"},
        {k25Sep2003, 23, "  Thursday, 25 Sep 2003"},
        {k25Sep2003, 28, "       Thursday, 25 Sep 2003"},
        {k25Sep2003, 29, "  Thursday, 25 September 2003"},
        {k25Sep2003, 37, "          Thursday, 25 September 2003"},
        {k5Mar2003, 15, "  Wed, 5 Mar 03"},
        {k5Mar2003, 17, "  Wed, 5 Mar 2003"},
        {k5Mar2003, 29, "      Wednesday, 5 March 2003"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.seconds, c.width, 0, true);
        EXPECT_EQ(r.field, c.want) << "seconds " << c.seconds << " width " << c.width;
        EXPECT_EQ(r.status, ST_OK) << "seconds " << c.seconds << " width " << c.width;
        EXPECT_EQ(r.output_length, c.width) << "seconds " << c.seconds << " width " << c.width;
    }
}

TEST_F(DtwkdatxTest, SecondsBecomeTheDayTheyFallIn) {
    struct Case { double seconds; const char *want; };
    const Case cases[] = {
        {0.0, "       Friday, 1 January 1960"},
        {-0.0, "       Friday, 1 January 1960"},
        {DBL_TRUE_MIN, "       Friday, 1 January 1960"},
        {-DBL_TRUE_MIN, "       Friday, 1 January 1960"},  // divides to -0.0
        {86399.5, "       Friday, 1 January 1960"},
        {86400, "     Saturday, 2 January 1960"},
        {-1e-300, "   Thursday, 31 December 1959"},
        {-0.5, "   Thursday, 31 December 1959"},
        {-1, "   Thursday, 31 December 1959"},
        {-86400, "   Thursday, 31 December 1959"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.seconds, 29);
        EXPECT_EQ(r.field, c.want) << "seconds " << c.seconds;
        EXPECT_EQ(r.status, ST_OK) << "seconds " << c.seconds;
    }
}

TEST_F(DtwkdatxTest, TheHostSeesTheDayNumber) {
    std::vector<double> seen;
    kernel.override_calendar(CALFMT_CAL_WEEKDAY, [&seen](double day) {
        seen.push_back(day);
        return host::calendar::weekday(day);
    });
    EXPECT_EQ(call(-0.5, 9).field, " Thursday");
    EXPECT_EQ(seen, std::vector<double>{-1});
}

TEST_F(DtwkdatxTest, SecondsOutsideTheCalendarGiveAsterisks) {
    struct Case { double seconds; calfmt_status want; const char *field; };
    const Case cases[] = {
        {kFirstSecond, ST_OK, "        Friday, 1 January 1582"},
        {kFirstSecond - 0.5, ST_VALUE_OUT_OF_RANGE, "******************************"},
        {kEndSecond - 0.5, ST_OK, "    Tuesday, 26 December 20000"},
        {kEndSecond, ST_VALUE_OUT_OF_RANGE, "******************************"},
        {1e300, ST_VALUE_OUT_OF_RANGE, "******************************"},
        {-DBL_MAX, ST_VALUE_OUT_OF_RANGE, "******************************"},
    };
    for (const Case &c : cases) {
        const Rendered r = call(c.seconds, 30, 0, true);
        EXPECT_EQ(r.status, c.want) << "seconds " << c.seconds;
        EXPECT_EQ(r.field, c.field) << "seconds " << c.seconds;
        EXPECT_EQ(r.output_length, 30) << "seconds " << c.seconds;
    }
}

// The base module's slot 34 accepts decimals up to 36; this format only 0.
TEST_F(DtwkdatxTest, ValidationBoundsAndOrder) {
    struct Case { int width; int decimals; calfmt_status want; };
    const Case cases[] = {
        {2, 0, ST_WIDTH_TOO_SMALL},     {38, 0, ST_WIDTH_TOO_LARGE},   {38, -1, ST_WIDTH_TOO_LARGE},
        {29, -1, ST_DECIMALS_TOO_SMALL}, {29, 1, ST_DECIMALS_TOO_LARGE}, {29, 36, ST_DECIMALS_TOO_LARGE},
        {3, 0, ST_OK},                  {37, 0, ST_OK},
    };
    for (const Case &c : cases) {
        for (double seconds : {k25Sep2003, kNaN}) {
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
    EXPECT_EQ(kernel.missing_calls().size(), 2u) << "only the two accepted requests reach the writer";
}

TEST_F(DtwkdatxTest, AMissingTimestampGoesToTheWriterAsSent) {
    const double missing[] = {kNaN, -kInf, kInf, from_bits(0x7FF0000000000001ull),
                              from_bits(0xFFF8000000C0FFEEull)};
    for (calfmt_status writer : {ST_NEGATIVE_YEAR, ST_OK}) {
        kernel.set_missing_status(writer);
        for (double seconds : missing) {
            kernel.reset_records();
            const Rendered r = call(seconds, 12, 4);
            EXPECT_EQ(r.status, writer) << "seconds " << seconds;
            EXPECT_EQ(r.field, "           .") << "seconds " << seconds;
            ASSERT_EQ(kernel.missing_calls().size(), 1u);
            EXPECT_EQ(kernel.missing_calls()[0].decimals, 4);
            EXPECT_TRUE(same_bits(kernel.missing_calls()[0].value, seconds)) << "the writer sees the seconds";
            const std::vector<std::pair<int, int>> only_the_writer = {
                {CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING}};
            EXPECT_EQ(kernel.call_log(), only_the_writer);
        }
    }
}

TEST_F(DtwkdatxTest, TextsComeFromTheHostsDateTextsService) {
    std::vector<double> args;
    kernel.override_date_texts([&args](double month, double day, double year, char *m, char *d, char *y) {
        args = {month, day, year};
        std::strcpy(m, "Herbstmonat");
        std::strcpy(d, "25");
        std::strcpy(y, "2003");
    });
    EXPECT_EQ(call(k25Sep2003, 37).field, "        Thursday, 25 Herbstmonat 2003");
    EXPECT_EQ(args, (std::vector<double>{9, 25, 2003}));
}

// A year text of eight characters without its zero byte is read as its first
// seven; nothing past any of the three buffers is read.
TEST_F(DtwkdatxTest, HostTextsAreReadNoFurtherThanTheirBuffers) {
    kernel.override_date_texts([](double, double, double, char *m, char *d, char *y) {
        std::strcpy(m, "September");
        std::strcpy(d, "25");
        std::memcpy(y, "12345678", 8);
    });
    EXPECT_EQ(call(k25Sep2003, 37).field, "       Thursday, 25 September 1234567");

    struct Texts { const char *name; int fill; bool terminated; };
    const Texts kinds[] = {
        {"nothing written", -1, false},
        {"empty", 0, true},
        {"exactly filling", 1, true},
        {"not terminated", 1, false},
    };
    for (const Texts &t : kinds) {
        kernel.override_date_texts([t](double, double, double, char *m, char *d, char *y) {
            if (t.fill < 0) return;
            for (auto [buffer, size] : {std::pair{m, 32}, std::pair{d, 16}, std::pair{y, 8}}) {
                const int length = t.fill == 0 ? 0 : (t.terminated ? size - 1 : size);
                std::memset(buffer, 'x', static_cast<std::size_t>(length));
                if (t.terminated) buffer[length] = '\0';
            }
        });
        for (int32_t width = -1; width <= 40; ++width) {
            SCOPED_TRACE(std::string(t.name) + " width " + std::to_string(width));
            const Rendered r = call(k25Sep2003, width);
            EXPECT_EQ(r.status, ST_OK);
        }
    }
}

TEST_F(DtwkdatxTest, NoWidthOrSecondsWritesOutsideTheField) {
    const double values[] = {k25Sep2003, kFirstSecond, kEndSecond - 1, kEndSecond, -0.0, kNaN,
                             -kInf, 1e300, -DBL_TRUE_MIN, 4e18};
    for (int32_t width = -2; width <= 40; ++width) {
        for (bool validate : {false, true}) {
            for (double seconds : values) (void)call(seconds, width, 0, validate);
        }
    }
}

}  // namespace
}  // namespace calfmt::test
