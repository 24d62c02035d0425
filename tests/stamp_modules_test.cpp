// What the two timestamp modules do alike, each checked with its own texts:
// calstmpd's DTDATE and calstmpw's DTWKDATX turn seconds into the day they
// fall in, refuse the seconds outside the calendar, hand a missing timestamp
// to the host's writer as it came, and write nothing outside any field.
// dtdate_test.cpp and dtwkdatx_test.cpp hold what each does alone.
#include <cfloat>
#include <ostream>
#include <string>
#include <vector>

#include "tests/stamp_support.h"

namespace calfmt::test {
namespace {

// A row's texts, one per module: DTDATE's, then DTWKDATX's.
enum Text { kDtdateText, kDtwkdatxText };

struct Stamp {
    const host::FormatInfo *format;
    Text text;
    double sample;        // a timestamp in range
    int32_t day_width;    // the width of the day texts
    int32_t edge_width;   // the width of the calendar's edges
    int32_t writer_width, writer_decimals;  // the request a missing timestamp comes in
};

const Stamp kStamps[] = {
    {.format = &host::dtdate_format(), .text = kDtdateText, .sample = seconds_of(k7Mar2024, 43200),
     .day_width = 9, .edge_width = 7, .writer_width = 7, .writer_decimals = 3},
    {.format = &host::dtwkdatx_format(), .text = kDtwkdatxText, .sample = seconds_of(day_of(2003, 9, 25), 86399.5),
     .day_width = 29, .edge_width = 30, .writer_width = 12, .writer_decimals = 4},
};

// Test names and messages name the format.
void PrintTo(const Stamp &stamp, std::ostream *out) { *out << stamp.format->name; }

class StampModulesTest : public StampModuleTestOf<::testing::TestWithParam<Stamp>> {
protected:
    StampModulesTest() : StampModuleTestOf(std::string(::testing::WithParamInterface<Stamp>::GetParam().format->module)) {}

    const Stamp &stamp() const { return GetParam(); }
};

TEST_P(StampModulesTest, SecondsBecomeTheDayTheyFallIn) {
    struct Row { double seconds; const char *texts[2]; };
    const Row rows[] = {
        {0.0, {"01JAN1960", "       Friday, 1 January 1960"}},
        {-0.0, {"01JAN1960", "       Friday, 1 January 1960"}},
        {DBL_TRUE_MIN, {"01JAN1960", "       Friday, 1 January 1960"}},
        {86399.5, {"01JAN1960", "       Friday, 1 January 1960"}},
        {86400, {"02JAN1960", "     Saturday, 2 January 1960"}},
        // The division is made in doubles: the smallest negative subnormal
        // divides to -0.0 and stays on day 0, a tiny normal one does not.
        {-DBL_TRUE_MIN, {"01JAN1960", "       Friday, 1 January 1960"}},
        {-1e-300, {"31DEC1959", "   Thursday, 31 December 1959"}},
        {-0.5, {"31DEC1959", "   Thursday, 31 December 1959"}},
        {-1, {"31DEC1959", "   Thursday, 31 December 1959"}},
        {-86400, {"31DEC1959", "   Thursday, 31 December 1959"}},
        {-86400.5, {"30DEC1959", "  Wednesday, 30 December 1959"}},
    };
    std::vector<StampShown> cases;
    for (const Row &row : rows) cases.push_back({row.seconds, stamp().day_width, row.texts[stamp().text]});
    expect_shown(cases, false);
}

// The first second in range and the last half second; around them, the
// whole field in asterisks.
TEST_P(StampModulesTest, SecondsOutsideTheCalendarGiveAsterisks) {
    struct Row { double seconds; const char *texts[2]; };  // no texts: out of range
    const Row rows[] = {
        {kFirstSecond, {"01JAN82", "        Friday, 1 January 1582"}},
        {kFirstSecond - 0.5, {}},
        {kFirstSecond - 86400, {}},
        {kEndSecond - 0.5, {"26DEC00", "    Tuesday, 26 December 20000"}},
        {kEndSecond, {}},
        {1e300, {}},
        {-1e300, {}},
        {DBL_MAX, {}},
        {-DBL_MAX, {}},
    };
    const int32_t width = stamp().edge_width;
    std::vector<StampShown> cases;
    for (const Row &row : rows) {
        const char *text = row.texts[stamp().text];
        if (text != nullptr) {
            cases.push_back({row.seconds, width, text});
        } else {
            cases.push_back({row.seconds, width, std::string(static_cast<std::size_t>(width), '*'),
                             ST_VALUE_OUT_OF_RANGE});
        }
    }
    expect_shown(cases, true);
}

// Decided on the seconds before any division: the writer gets the request as
// the host sent it, decimals included, and its status is the routine's.
TEST_P(StampModulesTest, AMissingTimestampGoesToTheWriterAsSent) {
    const double missing[] = {kNaN,
                              -kNaN,
                              kInf,
                              -kInf,
                              from_bits(0x7FF8DEADBEEF0001ull),
                              from_bits(0xFFF0000000000001ull),
                              from_bits(0x7FFFFFFFFFFFFFFFull),
                              from_bits(0x7FF0000000000001ull),
                              from_bits(0xFFF8000000C0FFEEull)};
    const int32_t width = stamp().writer_width, decimals = stamp().writer_decimals;
    for (calfmt_status writer : {ST_INVALID_DATE, ST_NEGATIVE_YEAR, ST_OK, 0x12345678u}) {
        kernel.set_missing_status(writer);
        for (double seconds : missing) {
            kernel.reset_records();
            const Rendered r = call(seconds, width, decimals);
            EXPECT_EQ(r.status, writer) << "seconds " << seconds;
            EXPECT_EQ(r.field, right_justified(".", width)) << "seconds " << seconds;
            EXPECT_EQ(r.output_length, width);
            ASSERT_EQ(kernel.missing_calls().size(), 1u);
            EXPECT_EQ(kernel.missing_calls()[0].decimals, decimals);
            EXPECT_TRUE(same_bits(kernel.missing_calls()[0].value, seconds)) << "the writer sees the seconds";
            const std::vector<std::pair<int, int>> only_the_writer = {
                {CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING}};
            EXPECT_EQ(kernel.call_log(), only_the_writer);
        }
    }
}

// call() checks the guards around the field, the request and the value.
TEST_P(StampModulesTest, NoWidthOrSecondsWritesOutsideTheField) {
    const double values[] = {stamp().sample, kFirstSecond, kEndSecond - 1, kEndSecond, -0.0, kNaN,
                             -kInf,          1e300,        -DBL_TRUE_MIN,  4e18};
    for (int32_t width = -2; width <= stamp().format->max_width + 5; ++width) {
        for (bool validate : {false, true}) {
            for (double seconds : values) (void)call(seconds, width, 0, validate);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothModules, StampModulesTest, ::testing::ValuesIn(kStamps),
                         [](const ::testing::TestParamInfo<Stamp> &info) { return std::string(info.param.format->name); });

}  // namespace
}  // namespace calfmt::test
