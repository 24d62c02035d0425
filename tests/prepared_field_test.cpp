// The prepared field (core/prepared_field.h) renders a field the same way
// whatever room it is given: by rows with room to spare (the fast way the
// column calls and calfmt's batch path take) and in exactly the field's own
// bytes (the general way), for every format at every width and a grid of
// values with the odd ones; and its check of a text date's year agrees with
// a table of fields.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/prepared_field.h"
#include "tests/every_format.h"
#include "tests/support.h"

namespace calfmt::test {
namespace {

// Days across the range and just outside it, before the first era, years
// that take five digits (a text date's year cut), a fraction, missing values
// and infinities.
std::vector<double> value_grid(const host::FormatInfo &format) {
    std::vector<double> days{kNaN,        kInf,   -kInf,  kFirstDay,           kFirstDay - 1,
                             kLastDay,    kLastDay + 1, 0, -1,                 0.5,
                             -40000,      day_of(1868, 9, 7), day_of(19995, 9, 25), k31Dec19999,
                             day_of(2024, 10, 13), 1e15};
    for (double d = kFirstDay; d < kLastDay; d += 123456.789) days.push_back(std::floor(d));
    if (format.unit == host::ValueUnit::seconds)
        for (double &d : days) d = d * 86400 + 45296;
    return days;
}

// Bytes that no routine writes, around the field.
constexpr char kUntouched = '\x01';
constexpr std::size_t kRoomy = 4 * PreparedField::kRow + 16;

class PreparedFieldTest : public EveryFormatTest {};

TEST_P(PreparedFieldTest, ByRowsAndInItsOwnBytesAlike) {
    std::string why;
    const calfmt_routine routine = formats.routine(format(), why);
    ASSERT_NE(routine, nullptr) << why;
    kernel.set_recording(false);
    // Widths beyond the bounds are rendered without validation, as calfmt's
    // search for a text's width renders them.
    for (int32_t width = 0; width <= format().max_width + 2; ++width) {
        const bool validate = width >= format().min_width && width <= format().max_width;
        const PreparedField field(routine, width, field_checks(format(), width), 0, validate);
        const auto n = static_cast<std::size_t>(width);
        for (const double value : value_grid(format())) {
            SCOPED_TRACE(std::string(format().name) + " width " + std::to_string(width) + " value " +
                         std::to_string(value));
            // Exactly the field on the heap: a byte written past it is seen by the sanitizers.
            std::unique_ptr<char[]> exact(new char[n + 1]);
            std::memset(exact.get(), kUntouched, n + 1);
            const calfmt_status in_own_bytes = field.render_shared(value, exact.get(), n);
            EXPECT_EQ(exact[n], kUntouched);

            char roomy[kRoomy];
            std::memset(roomy, kUntouched, sizeof roomy);
            const calfmt_status by_rows = field.render_shared(value, roomy, sizeof roomy);
            EXPECT_EQ(by_rows, in_own_bytes);
            EXPECT_EQ(std::string(roomy, n), std::string(exact.get(), n));
            // The rest of the rows blank, nothing past them touched.
            const std::size_t rows = n <= 4 * PreparedField::kRow ? (n + 15) / 16 * 16 : n;
            EXPECT_EQ(std::string(roomy + n, rows - n), std::string(rows - n, ' '));
            if (rows < sizeof roomy) {
                EXPECT_EQ(roomy[rows], kUntouched);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, PreparedFieldTest, every_format_index(), format_test_name);

// A copy renders through a request of its own, also once the original is
// gone: read through the original's request, the value would be the
// original's (never set: 1 January 1960), or freed memory.
TEST(PreparedFieldCopy, RendersThroughItsOwnRequest) {
    HostKernel kernel;
    Module basic{testing::module_path("calbasic")};
    basic.bind(kernel);
    const calfmt_routine routine = basic.routine_table()->slot[2];  // dd/mm/yyyy
    auto original = std::make_unique<PreparedField>(routine, 10);
    PreparedField copy = *original;
    PreparedField assigned;
    assigned = *original;
    original.reset();
    char field[kRoomy];
    for (PreparedField *f : {&copy, &assigned}) {
        EXPECT_EQ(f->render(k7Mar2024, field, sizeof field), ST_OK);
        EXPECT_EQ(std::string(field, 10), "07/03/2024");
    }
}

// ---- The year of a text date ----

struct YearCase {
    const char *field;
    double day;
    uint8_t digits;  // FieldChecks::year_digits
    bool cut;
};

TEST(YearCut, TheYearAtTheFieldsEndWholeOrNot) {
    constexpr uint8_t kWhole = FieldChecks::kWholeYear;
    const YearCase cases[] = {
        {"Thursday, March 7, 2024", k7Mar2024, kWhole, false},
        {"  Thursday, 7 March 2024", k7Mar2024, kWhole, false},
        {"Thursday, March 7, 202", k7Mar2024, kWhole, true},        // the last digit cut
        {"Thursday, March 7, 12024", k7Mar2024, kWhole, true},      // a digit in front
        {"September 25, 1999", day_of(19995, 9, 25), kWhole, true}, // 19995 cut to four
        {"September 25, 19995", day_of(19995, 9, 25), kWhole, false},
        {"January 1, 1582", kFirstDay, kWhole, false},
        {"Mar 7, 999", day_of(999, 3, 7), kWhole, false},           // no era date goes there; the check is the same
        {"Mar 7, 0999", day_of(999, 3, 7), kWhole, true},
        {"Thu, Mar 7, 24", k7Mar2024, 2, false},
        {"Thu, Mar 7, 2024", k7Mar2024, 2, true},                   // more than the two digits shown
        {"Sun, Jan 1, 05", day_of(2005, 1, 1), 2, false},           // a leading zero kept
        {"Sun, Jan 1, 5", day_of(2005, 1, 1), 2, true},
        {"24", k7Mar2024, 2, false},                                // the field is the year
        {"4", k7Mar2024, 2, true},                                  // narrower than the year
    };
    for (const YearCase &c : cases) {
        FieldChecks checks;
        checks.year_digits = c.digits;
        EXPECT_EQ(year_cut(c.day, c.field, std::strlen(c.field), checks), c.cut) << '"' << c.field << '"';
        checks.seconds = true;
        EXPECT_EQ(year_cut(c.day * 86400 + 86399.5, c.field, std::strlen(c.field), checks), c.cut)
            << '"' << c.field << "\" in seconds";
    }
}

}  // namespace
}  // namespace calfmt::test
