// The checks every routine makes before it renders, seen through one that
// uses them all: slot 3, fmt_day_month_year_slash (width 2 to 10, decimals 0
// to 9). Validation first, then the value: missing values go to the host's
// writer, values outside 1582..20000 become asterisks.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support.h"

namespace calfmt::test {
namespace {

constexpr int kSlot = 3;
constexpr calfmt_status kSomeError = 0x80001234u;

using ValueCheckTest = BasicModuleTest;

double from_bits(uint64_t bits) { return std::bit_cast<double>(bits); }

// Every double whose exponent bits are all ones is missing, whatever its
// sign and fraction.
const double kMissing[] = {
    kNaN,
    kInf,
    -kInf,
    from_bits(0xFFF8000000001234u),  // negative quiet NaN with a payload
    from_bits(0x7FF0000000000001u),  // signalling NaN
    from_bits(0xFFFFFFFFFFFFFFFFu),
};

TEST_F(ValueCheckTest, MissingValuesGoToTheWriterWithDecimalsZero) {
    kernel.set_missing_status(kSomeError);  // the writer's status is dropped
    for (double value : kMissing) {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        SCOPED_TRACE("value bits " + std::to_string(bits));
        kernel.reset_records();
        // call() also checks the request came back as sent: decimals 5 again.
        const Rendered r = call(kSlot, value, 10, 5, true);
        EXPECT_EQ(r.status, ST_OK);
        EXPECT_EQ(r.field, "         .");  // what the production host writes
        const std::vector<HostKernel::MissingCall> calls = kernel.missing_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].decimals, 0);
        EXPECT_EQ(calls[0].width, 10);
        EXPECT_EQ(std::bit_cast<uint64_t>(calls[0].value), bits) << "the writer sees the value as it was";
        EXPECT_EQ(kernel.calls(CALFMT_GROUP_CALENDAR, CALFMT_CAL_ORDINAL), 0) << "no calendar service";
    }
}

TEST_F(ValueCheckTest, MissingWithoutValidationToo) {
    kernel.set_missing_status(ST_VALUE_OUT_OF_RANGE);
    const Rendered r = call(kSlot, kNaN, 1, -7, false);
    EXPECT_EQ(r.status, ST_OK);
    ASSERT_EQ(kernel.missing_calls().size(), 1u);
    EXPECT_EQ(kernel.missing_calls()[0].decimals, 0);
}

// The range runs from 1 January 1582 (day -138061) up to, not including, day 6589336.
struct RangeCase {
    double value;
    bool in_range;
    const char *want_at_8;  // the text at width 8 when in range
};

TEST_F(ValueCheckTest, RangeEdges) {
    const RangeCase cases[] = {
        {-138061, true, "01/01/82"},
        {-138060.5, true, "01/01/82"},
        {-138061.5, false, nullptr},
        {-138062, false, nullptr},
        {6589335, true, "26/12/00"},  // 26 December 20000
        {6589335.999, true, "26/12/00"},
        {6589336, false, nullptr},
        {6589336.5, false, nullptr},
        {-1e300, false, nullptr},
        {1e300, false, nullptr},
        {from_bits(0x7FEFFFFFFFFFFFFFu), false, nullptr},  // the largest finite double
        {-0.0, true, "01/01/60"},
        {from_bits(1), true, "01/01/60"},  // the smallest subnormal
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        kernel.reset_records();
        const Rendered r = call(kSlot, c.value, 8);
        if (c.in_range) {
            EXPECT_EQ(r.status, ST_OK);
            EXPECT_EQ(r.field, c.want_at_8);
        } else {
            EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE);
            EXPECT_EQ(r.field, "********");
            EXPECT_TRUE(kernel.call_log().empty()) << "an out-of-range value asks the host nothing";
        }
        EXPECT_EQ(r.output_length, 8);
        EXPECT_TRUE(kernel.missing_calls().empty());
    }
}

TEST_F(ValueCheckTest, OutOfRangeFillsTheWholeField) {
    struct Case {
        int32_t width;
        const char *want;
    };
    const Case cases[] = {{9, "*********"}, {1, "*"}, {10, "**********"}, {0, ""}, {-2, ""}};
    for (const Case &c : cases) {
        const Rendered r = call(kSlot, -138062, c.width);
        EXPECT_EQ(r.status, ST_VALUE_OUT_OF_RANGE) << "width " << c.width;
        EXPECT_EQ(r.field, c.want) << "width " << c.width;
        EXPECT_EQ(r.output_length, c.width) << "width " << c.width;
    }
}

// Width low, width high, decimals low, decimals high: the first failing test decides.
struct BoundsCase {
    int32_t width;
    int32_t decimals;
    calfmt_status want;
};

TEST_F(ValueCheckTest, ValidationOrder) {
    const BoundsCase cases[] = {
        {1, 0, ST_WIDTH_TOO_SMALL},
        {1, -1, ST_WIDTH_TOO_SMALL},
        {-5, 99, ST_WIDTH_TOO_SMALL},
        {11, 0, ST_WIDTH_TOO_LARGE},
        {11, -1, ST_WIDTH_TOO_LARGE},
        {11, 10, ST_WIDTH_TOO_LARGE},
        {10, -1, ST_DECIMALS_TOO_SMALL},
        {2, -1, ST_DECIMALS_TOO_SMALL},
        {10, 10, ST_DECIMALS_TOO_LARGE},
        {2, 10, ST_DECIMALS_TOO_LARGE},
        {2, 0, ST_OK},
        {10, 9, ST_OK},
    };
    // The value does not matter to the bounds: in range, missing or out of range.
    for (double value : {k7Mar2024, kNaN, -138062.0}) {
        for (const BoundsCase &c : cases) {
            if (c.want == ST_OK) continue;
            SCOPED_TRACE("width " + std::to_string(c.width) + " decimals " + std::to_string(c.decimals) +
                         " value " + std::to_string(value));
            kernel.reset_records();
            const Rendered r = call(kSlot, value, c.width, c.decimals, true);
            EXPECT_EQ(r.status, c.want) << host::status_name(r.status);
            // Nothing written: the field keeps the fill, the output length is unset.
            EXPECT_EQ(r.field, std::string(r.field.size(), '~'));
            EXPECT_EQ(r.output_length, Rendered::kUnwritten);
            EXPECT_TRUE(kernel.call_log().empty());
            EXPECT_TRUE(kernel.missing_calls().empty());
        }
    }
    for (const BoundsCase &c : cases) {
        if (c.want != ST_OK) continue;
        const Rendered r = call(kSlot, k7Mar2024, c.width, c.decimals, true);
        EXPECT_EQ(r.status, ST_OK) << "width " << c.width << " decimals " << c.decimals;
        EXPECT_EQ(r.output_length, c.width);
    }
}

// Without the validate flag a routine renders whatever width and decimals it is given.
TEST_F(ValueCheckTest, WithoutValidationNothingIsRefused) {
    const BoundsCase cases[] = {{1, 0, ST_OK}, {1, -1, ST_OK}, {11, 10, ST_OK}, {12, -3, ST_OK}};
    for (const BoundsCase &c : cases) {
        const Rendered r = call(kSlot, k7Mar2024, c.width, c.decimals, false);
        EXPECT_EQ(r.status, c.want) << "width " << c.width << " decimals " << c.decimals;
        EXPECT_EQ(r.output_length, c.width) << "width " << c.width;
        EXPECT_EQ(r.field.find('~'), std::string::npos) << "width " << c.width << ": '" << r.field << "'";
    }
}

TEST_F(ValueCheckTest, AnInRangeCallUsesTheCalendarGroupOnly) {
    const Rendered r = call(kSlot, k7Mar2024, 10);
    EXPECT_EQ(r.field, "07/03/2024");
    EXPECT_TRUE(kernel.marked(CALFMT_GROUP_CALENDAR));
    EXPECT_FALSE(kernel.marked(CALFMT_GROUP_KERNEL));
    EXPECT_FALSE(kernel.marked(CALFMT_GROUP_MATH));
    const std::vector<std::pair<int, int>> want = {{CALFMT_GROUP_CALENDAR, CALFMT_CAL_ORDINAL},
                                                   {CALFMT_GROUP_CALENDAR, CALFMT_CAL_SPLIT}};
    EXPECT_EQ(kernel.call_log(), want);
}

TEST_F(ValueCheckTest, AMissingValueUsesTheWriterOnly) {
    call(kSlot, kNaN, 10);
    EXPECT_TRUE(kernel.marked(CALFMT_GROUP_KERNEL));
    EXPECT_FALSE(kernel.marked(CALFMT_GROUP_CALENDAR));
    const std::vector<std::pair<int, int>> want = {{CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING}};
    EXPECT_EQ(kernel.call_log(), want);
}

}  // namespace
}  // namespace calfmt::test
