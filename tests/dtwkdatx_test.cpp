// DTWKDATX: a timestamp in seconds as a weekday date with the day before the
// month, through the routine calstmpw hands over. The month name, day and
// year texts come from the host's date-texts service; whatever it writes,
// the routine reads no further than its buffers. What it does as DTDATE
// does: stamp_modules_test.cpp.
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
    const StampShown cases[] = {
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
    expect_shown(cases, true);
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

// The base module's slot 34 accepts decimals up to 36; this format only 0.
TEST_F(DtwkdatxTest, ValidationBoundsAndOrder) {
    const StampChecked cases[] = {
        {2, 0, ST_WIDTH_TOO_SMALL},     {38, 0, ST_WIDTH_TOO_LARGE},   {38, -1, ST_WIDTH_TOO_LARGE},
        {29, -1, ST_DECIMALS_TOO_SMALL}, {29, 1, ST_DECIMALS_TOO_LARGE}, {29, 36, ST_DECIMALS_TOO_LARGE},
        {3, 0, ST_OK},                  {37, 0, ST_OK},
    };
    expect_checked(cases, k25Sep2003);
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

}  // namespace
}  // namespace calfmt::test
