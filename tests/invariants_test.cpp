// What holds for every routine of the three modules, whatever width, decimals
// and value it is given: it writes nothing outside its field (guard bytes, and
// guard pages after and before the field, the request, the value and every
// locale text), hands the request back as it came but for the field and the
// output length, leaves the value as it was, writes nothing when validation
// refuses the call, and returns one of the statuses, or the missing-value
// writer's own where it passes that on. One table-driven test, run once per
// format of the catalog.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/every_format.h"

namespace calfmt::test {
namespace {

using host::FormatInfo;
using testing::Guard;
using host::ValueUnit;

// What the writer returns throughout: no routine has a reason to return it
// unless it passes the writer's status on.
constexpr calfmt_status kWriterStatus = 0x8000BEEFu;


bool is_bounds_status(calfmt_status s) {
    return s == ST_WIDTH_TOO_SMALL || s == ST_WIDTH_TOO_LARGE || s == ST_DECIMALS_TOO_SMALL ||
           s == ST_DECIMALS_TOO_LARGE;
}

double from_bits(uint64_t bits) { return std::bit_cast<double>(bits); }

bool is_missing(double value) { return (std::bit_cast<uint64_t>(value) & 0x7FF0000000000000u) == 0x7FF0000000000000u; }

// Days: in range, the range's edges on both sides, out of range. Seconds
// formats take them times 86400 and a few edges of their own.
const double kDays[] = {
    0, -0.0, k7Mar2024, 0.5, -0.25, day_of(2000, 2, 29), day_of(1999, 12, 31), k31Dec19999,
    day_of(2118, 1, 1), day_of(1868, 9, 8), kFirstDay, kFirstDay + 0.5, kLastDay, 6589335.999,
    -138061.5, -138062, 6589336, -1e9, 1e9, from_bits(1),
};
const double kSecondsOnly[] = {-11928470400.0, -11928470401.0, 569318630399.0, 569318630399.999,
                               569318630400.0, 86399.999, -0.5};
// Far outside either range, the same for days and seconds.
const double kFar[] = {1e300, -1e300, from_bits(0x7FEFFFFFFFFFFFFFu), -from_bits(0x7FEFFFFFFFFFFFFFu)};
// Missing: every double whose exponent bits are all ones.
const uint64_t kMissingBits[] = {
    0x7FF8000000000000u,  // quiet NaN
    0xFFF8000000000000u,  // negative quiet NaN
    0x7FF8000000000001u,  // payloads
    0xFFF8DEADBEEF0000u,
    0x7FF0000000000001u,  // signalling NaN
    0x7FF4000000000000u,
    0xFFFFFFFFFFFFFFFFu,
    0x7FF0000000000000u,  // +infinity
    0xFFF0000000000000u,  // -infinity
};

std::vector<double> values_for(ValueUnit unit) {
    std::vector<double> values;
    const double scale = unit == ValueUnit::seconds ? 86400.0 : 1.0;
    for (double d : kDays) values.push_back(d * scale);
    if (unit == ValueUnit::seconds) values.insert(values.end(), std::begin(kSecondsOnly), std::end(kSecondsOnly));
    values.insert(values.end(), std::begin(kFar), std::end(kFar));
    for (uint64_t bits : kMissingBits) values.push_back(from_bits(bits));
    return values;
}

// Zero, negative, each bound and one beyond, the natural width, far above
// (past a page, so the field spans two).
std::vector<int32_t> widths_for(const FormatInfo &f) {
    std::vector<int32_t> widths = {0,           -1,          -9,          INT32_MIN,       f.min_width - 1,
                                   f.min_width, f.max_width, f.max_width + 1, f.default_width, 200, 4200};
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

// The status validation gives: the first failing test, or ST_OK.
calfmt_status bounds_status(const FormatInfo &f, int32_t width, int32_t decimals) {
    if (width < f.min_width) return ST_WIDTH_TOO_SMALL;
    if (width > f.max_width) return ST_WIDTH_TOO_LARGE;
    if (decimals < 0) return ST_DECIMALS_TOO_SMALL;
    if (decimals > f.max_decimals) return ST_DECIMALS_TOO_LARGE;
    return ST_OK;
}

std::string describe(const RenderCall &c) {
    char text[200];
    std::snprintf(text, sizeof text, "width %d decimals %d%s value %.17g (bits %016llx), %s", c.width,
                  c.decimals, c.validate ? " validated" : "", c.value,
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(c.value)), testing::guard_name(c.guard));
    return text;
}

using InvariantsTest = EveryFormatTest;

TEST_P(InvariantsTest, HoldForEveryWidthAndValue) {
    const FormatInfo &f = format();
    kernel.set_missing_status(kWriterStatus);
    const std::vector<int32_t> widths = widths_for(f);
    const std::vector<double> values = values_for(f.unit);
    const int32_t decimals_grid[] = {0, -1, f.max_decimals, f.max_decimals + 1};

    std::vector<std::string> failures;
    long calls = 0;
    for (Guard guard : testing::kGuards) {
        kernel.place_locale_texts(guard);
        kernel.reset_records();
        for (int32_t width : widths) {
            for (int32_t decimals : decimals_grid) {
                for (bool validate : {false, true}) {
                    for (double value : values) {
                        const RenderCall call{value, width, decimals, validate, guard};
                        // The writer's count before and after, rather than a reset of every
                        // record for each of the thousands of calls.
                        const int writer_before = kernel.calls(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING);
                        const Rendered r = testing::render(routine, call);
                        ++calls;
                        const int writer_calls =
                            kernel.calls(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING) - writer_before;
                        const calfmt_status refused = validate ? bounds_status(f, width, decimals) : ST_OK;
                        std::string broke;
                        const auto expect = [&broke](bool holds, const std::string &what) {
                            if (!holds) broke += (broke.empty() ? "" : "; ") + what;
                        };
                        expect(r.guards_intact, "wrote outside its field");
                        expect(r.request_intact, "changed the request beyond field and output length");
                        expect(std::bit_cast<uint64_t>(r.value_after) == std::bit_cast<uint64_t>(value),
                               "left the value changed");
                        expect(r.output_length == Rendered::kUnwritten || r.output_length == width,
                               "output length " + std::to_string(r.output_length));
                        expect(host::is_routine_status(r.status) || (r.status == kWriterStatus && writer_calls > 0),
                               "returned " + host::status_name(r.status));
                        if (refused != ST_OK) {
                            expect(r.status == refused, "validation gave " + host::status_name(r.status) +
                                                            ", not " + host::status_name(refused));
                            expect(r.field == std::string(r.field.size(), '~'), "wrote a refused field");
                            expect(r.output_length == Rendered::kUnwritten, "set a refused output length");
                            expect(writer_calls == 0, "called the writer for a refused call");
                        } else {
                            expect(!is_bounds_status(r.status),
                                   "refused an accepted call with " + host::status_name(r.status));
                            if (is_missing(value)) {
                                expect(writer_calls == 1, "called the writer " + std::to_string(writer_calls) +
                                                              " times for a missing value");
                            }
                        }
                        if (!broke.empty()) failures.push_back(describe(call) + ": " + broke);
                    }
                }
            }
        }
    }
    kernel.place_locale_texts(Guard::bytes);

    if (!failures.empty()) {
        std::string shown;
        for (std::size_t i = 0; i < failures.size() && i < 30; ++i) shown += "\n  " + failures[i];
        ADD_FAILURE() << f.name << " (" << f.module << (f.slot > 0 ? " slot " + std::to_string(f.slot) : "")
                      << "): " << failures.size() << " of " << calls << " calls broke an invariant; the first:"
                      << shown;
    }
}

// ---- The guards themselves: each catches the fault it is there for ----

// Routines that do what no module routine may.
calfmt_status write_past_end(calfmt_request *r) {
    r->field[r->width] = 'x';
    return ST_OK;
}
calfmt_status write_before_start(calfmt_request *r) {
    r->field[-1] = 'x';
    return ST_OK;
}
calfmt_status read_past_request(calfmt_request *r) {
    return reinterpret_cast<volatile const unsigned char *>(r)[sizeof *r];
}
calfmt_status read_before_request(calfmt_request *r) {
    return reinterpret_cast<volatile const unsigned char *>(r)[-1];
}
calfmt_status read_past_value(calfmt_request *r) {
    return reinterpret_cast<volatile const unsigned char *>(r->value)[sizeof(double)];
}

// The locale table as a module finds it: the first node on the chain that has one.
const unsigned char *const *locale_table(HostKernel &kernel) {
    const auto word = [](const void *record, std::size_t offset) {
        const void *w;
        std::memcpy(&w, static_cast<const unsigned char *>(record) + offset, sizeof w);
        return w;
    };
    const void *node = word(word(word(kernel.vector(), CALFMT_HV_LOCALE_ROOT), CALFMT_LOCALE_ROOT_RECORD),
                            CALFMT_LOCALE_RECORD_NODE);
    while (node != nullptr) {
        const void *r = word(node, CALFMT_LOCALE_NODE_R);
        if (const void *step1 = word(r, CALFMT_LOCALE_R_STEP1))
            return static_cast<const unsigned char *const *>(word(word(step1, CALFMT_LOCALE_STEP2), CALFMT_LOCALE_STEP3_TABLE));
        node = word(r, CALFMT_LOCALE_R_NEXT);
    }
    return nullptr;
}

// The plain build reports through the guard pages' own handler, the
// sanitizer builds through theirs.
constexpr const char *kFaultReport = "guard pages|SEGV";

TEST(GuardPagesTest, EveryFaultIsCaughtOnItsSide) {
    struct Case {
        const char *name;
        calfmt_routine fn;
        Guard faults;  // the placement whose guard page catches it
    };
    const Case cases[] = {
        {"a write past the field", write_past_end, Guard::page_after},
        {"a write before the field", write_before_start, Guard::page_before},
        {"a read past the request", read_past_request, Guard::page_after},
        {"a read before the request", read_before_request, Guard::page_before},
        {"a read past the value", read_past_value, Guard::page_after},
    };
    for (const Case &c : cases) {
        EXPECT_DEATH(testing::render(c.fn, {k7Mar2024, 9, 0, false, c.faults}), kFaultReport) << c.name;
    }
    // Guard bytes see the writes without a fault, on both sides and in every placement's other side.
    EXPECT_FALSE(testing::render(write_past_end, {k7Mar2024, 9, 0, false, Guard::bytes}).guards_intact);
    EXPECT_FALSE(testing::render(write_before_start, {k7Mar2024, 9, 0, false, Guard::bytes}).guards_intact);
    EXPECT_FALSE(testing::render(write_past_end, {k7Mar2024, 9, 0, false, Guard::page_before}).guards_intact);
    EXPECT_FALSE(testing::render(write_before_start, {k7Mar2024, 9, 0, false, Guard::page_after}).guards_intact);
}

TEST(GuardPagesTest, AReadOutsideALocaleTextFaults) {
    const int item = CALFMT_ITEM_MONTH_NAME + 3;  // "March"
    struct Case {
        Guard guard;
        int offset;  // from the item's length byte
    };
    for (const Case &c : {Case{Guard::page_after, 1 + 5}, Case{Guard::page_before, -1}}) {
        EXPECT_DEATH(
            {
                HostKernel kernel;
                kernel.place_locale_texts(c.guard);
                const unsigned char *march = locale_table(kernel)[item];
                if (march[0] == 5 && std::memcmp(march + 1, "March", 5) == 0)
                    std::printf("%d\n", reinterpret_cast<volatile const unsigned char *>(march)[c.offset]);
            },
            kFaultReport)
            << testing::guard_name(c.guard);
    }
    EXPECT_DEATH(
        {
            HostKernel kernel;
            kernel.place_locale_texts(Guard::page_after);
            std::printf("%p\n", static_cast<const void *>(reinterpret_cast<const unsigned char *const volatile *>(
                                    locale_table(kernel))[CALFMT_LOCALE_ITEMS]));
        },
        kFaultReport)
        << "past the table";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, InvariantsTest,
                         every_format_index(), format_test_name);

}  // namespace
}  // namespace calfmt::test
