// libcalfmt's C API through the shared library: the column equals one value
// at a time for every format, per-value statuses, the errors and their
// messages, and renders from many threads and several formatters at once.
#include <calfmt/calfmt.h>
#include <calfmt/libcalfmt.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <cstddef>
#include <sstream>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "tests/libcalfmt_support.h"
#include "tests/support.h"

// Declared with C linkage; TheHeaderCompilesAsC11 expects them to report the same 66 formats and
// the same name for CALFMT_E_WIDTH that the C++ side sees.
extern "C" int calfmt_c11_format_count(void);
extern "C" const char *calfmt_c11_error_name(void);

namespace calfmt::test {
namespace {

using ::testing::HasSubstr;

// The struct starts zeroed, so a failed lookup returns zeros and empty names while the EXPECT
// records the failure and the test goes on.
calfmt_format_info info_of(const calfmt_formatter *f, int id) {
    calfmt_format_info info{};
    EXPECT_EQ(calfmt_format_info_of(f, id, &info), CALFMT_OK);
    return info;
}

// One rendered field and its per-value status; the defaulted == compares both, so a single
// ASSERT_EQ catches a wrong text or a wrong status.
struct Field {
    std::string text;
    uint32_t status;
    bool operator==(const Field &) const = default;
};

// The 128-byte buffer is wider than any field here, so out_size never fails the call; the text is
// taken by the returned length, not up to a NUL.
Field render(const calfmt_formatter *f, int id, int32_t width, double value) {
    char out[128];
    size_t length = 0;
    uint32_t status = 0;
    const calfmt_error e = calfmt_render(f, id, width, value, out, sizeof out, &length, &status);
    // The call's error and the value's status must agree: CALFMT_OK exactly when the status is
    // ST_OK, CALFMT_E_VALUES otherwise.
    EXPECT_EQ(e, status == ST_OK ? CALFMT_OK : CALFMT_E_VALUES) << calfmt_last_error_message();
    return {std::string(out, length), status};
}

// The column's fields, the blanks the stride adds cut off again.
std::vector<Field> render_column(const calfmt_formatter *f, int id, int32_t width, const std::vector<double> &values,
                                 int threads = 1, size_t *failed = nullptr, size_t beyond_field = 3) {
    // The stride is the field's byte size at the width asked for, or at the format's default width
    // when width is 0, plus beyond_field spare bytes. With beyond_field 0 the fields touch; slot 3
    // at width 10 with the default 3 spare bytes gives a stride of 13.
    const size_t stride = calfmt_field_bytes(f, width != 0 ? width : info_of(f, id).default_width) + beyond_field;
    // Filling with '\x01' lets the loop below see any byte of a stride, spare bytes included, that
    // the column render left unwritten.
    std::string out(values.size() * stride, '\x01');
    // All-ones marks a status the render never set, so it cannot pass for a real one.
    std::vector<uint32_t> statuses(values.size(), 0xFFFFFFFFu);
    size_t n_failed = 0;
    const calfmt_error e = calfmt_render_column(f, id, width, values.data(), values.size(), out.data(), stride,
                                                statuses.data(), threads, &n_failed);
    // As in render: the column fails with CALFMT_E_VALUES exactly when at least one value's status
    // was counted as failed.
    EXPECT_EQ(e, n_failed == 0 ? CALFMT_OK : CALFMT_E_VALUES) << calfmt_last_error_message();
    // The caller may pass nullptr when it does not need the failed count.
    if (failed != nullptr) *failed = n_failed;
    std::vector<Field> fields;
    for (size_t i = 0; i < values.size(); ++i) {
        // Each slice is one whole stride. Trailing blanks are cut, so "07/03/2024   " with stride
        // 13 becomes "07/03/2024"; a slice of only blanks gives the empty text.
        std::string field = out.substr(i * stride, stride);
        const size_t end = field.find_last_not_of(' ');
        EXPECT_EQ(field.find('\x01'), std::string::npos) << "field " << i << " not all written";
        fields.push_back({field.substr(0, end == std::string::npos ? 0 : end + 1), statuses[i]});
    }
    return fields;
}

// Days across the range, the edges, before and after it, and missing values.
std::vector<double> day_grid() {
    // The range's first and last days and one day past each, both infinities, NaN as the missing
    // value, 0, -1, a fractional day, a leap day, and 1e15, far beyond any calendar.
    std::vector<double> days{kNaN, kFirstDay, kFirstDay - 1, kLastDay, kLastDay + 1, -kInf, kInf, 0, -1, 0.5,
                             day_of(1999, 12, 31), day_of(2000, 2, 29), day_of(2024, 9, 26), 1e15};
    // Steps of about 98765 days are floored to whole days, giving evenly spread dates from
    // kFirstDay up to, but not including, kLastDay.
    for (double d = kFirstDay; d < kLastDay; d += 98765.4321) days.push_back(std::floor(d));
    return days;
}

// For second-based formats each day becomes days * 86400 + 45296 seconds. NaN and the infinities
// pass through unchanged, and 1e15 days becomes 8.64e19 seconds.
std::vector<double> values_for(const calfmt_format_info &info) {
    std::vector<double> values = day_grid();
    if (info.unit == CALFMT_SECONDS)
        for (double &v : values) v = v * 86400 + 45296;
    return values;
}

// Cuts trailing blanks the same way render_column does, so a single render can be compared with a
// column field; all blanks gives "".
std::string right(const std::string &text) {
    const size_t end = text.find_last_not_of(' ');
    return text.substr(0, end == std::string::npos ? 0 : end + 1);
}

// ---- The column and one value agree ----

TEST(LibcalfmtColumn, EveryFormatAtEveryWidthEqualsOneValueAtATime) {
    // The empty locale and Finnish, whose names go beyond ASCII, so a field's bytes can differ
    // from its width.
    for (const char *locale : {"", "fi_FI"}) {
        const Formatter f = open(locale);
        ASSERT_TRUE(f);
        // Ids run from 0 to 65; the loop below visits every one.
        ASSERT_EQ(calfmt_format_count(), 66);
        for (int id = 0; id < calfmt_format_count(); ++id) {
            const calfmt_format_info info = info_of(f.get(), id);
            const std::vector<double> values = values_for(info);
            // Fields packed tight and with room between them.
            for (int32_t width = info.min_width; width <= info.max_width; ++width) {
                // Spare bytes of 0 and 3 check that a field never writes past its own bytes into
                // the next one, and that the padding bytes get written too.
                for (const size_t beyond_field : {0, 3}) {
                    const std::vector<Field> column = render_column(f.get(), id, width, values, 1, nullptr, beyond_field);
                    for (size_t i = 0; i < values.size(); ++i) {
                        Field one = render(f.get(), id, width, values[i]);
                        // The single render keeps its trailing blanks, so they are cut here to
                        // match the column's trimmed field.
                        one.text = right(one.text);
                        // ASSERT stops at the first mismatch; over every format, width and value,
                        // an EXPECT would pile up thousands of failures from a single fault.
                        ASSERT_EQ(column[i], one) << "locale '" << locale << "' " << info.name << " width " << width
                                                  << " stride + " << beyond_field << " value " << values[i];
                    }
                }
            }
        }
    }
}

// A threaded column must give the same fields and the same failed count as a column rendered on
// one thread.
TEST(LibcalfmtColumn, ThreadsSplitALargeColumnWithoutChangingIt) {
    const Formatter f = open();
    const int id = id_of(f.get(), "33");
    std::vector<double> values;
    // 100003 values split unevenly over 7 threads (7 * 14286 = 100002, leaving one over), so the
    // last share is a different size. Every 997th value is NaN, i = 0 included.
    for (int i = 0; i < 100003; ++i) values.push_back(i % 997 == 0 ? kNaN : kFirstDay + i * 61.0);
    size_t failed_one = 0, failed_many = 0;
    const std::vector<Field> one = render_column(f.get(), id, 0, values, 1, &failed_one);
    // Width 0 asks for the default width; the whole vector of fields and statuses must equal the
    // one-thread result.
    EXPECT_EQ(render_column(f.get(), id, 0, values, 7, &failed_many), one);
    EXPECT_EQ(failed_many, failed_one);
}

// ---- Statuses ----

const double kInfinity = std::numeric_limits<double>::infinity();

TEST(LibcalfmtColumn, StatusesAndTheFailedCount) {
    // "n/a" is the missing text here; a NaN shows it right-aligned in the field with status ST_OK.
    const Formatter f = open(nullptr, "n/a");
    const struct {
        const char *format;
        int32_t width;
        double value;
        const char *field;
        uint32_t status;
    } cases[] = {
        {"3", 10, k7Mar2024, "07/03/2024", ST_OK},
        {"3", 10, kNaN, "       n/a", ST_OK},          // a missing value shows the missing text
        {"3", 10, kLastDay + 1, "**********", ST_VALUE_OUT_OF_RANGE},
        {"3", 10, kFirstDay - 1, "**********", ST_VALUE_OUT_OF_RANGE},
        {"1", 11, day_of(12000, 3, 7), "07-MAR-****", CALFMT_DOES_NOT_FIT},  // a five-digit year
        {"DTWKDATX", 3, day_of(2024, 9, 26) * 86400, "Thu", ST_OK},
        {"DTDATE", 7, kNaN, "    n/a", ST_OK},
        // An infinity is out of range, as 1e300 is, never the missing value.
        {"9", 10, kInfinity, "**********", ST_VALUE_OUT_OF_RANGE},
        {"9", 10, -kInfinity, "**********", ST_VALUE_OUT_OF_RANGE},
        {"9", 10, 1e300, "**********", ST_VALUE_OUT_OF_RANGE},
        {"DTDATE", 7, kInfinity, "*******", ST_VALUE_OUT_OF_RANGE},
        // A year the field's end cuts reads as another year: not shown.
        {"36", 18, day_of(19995, 9, 25), "September 25, 1999", CALFMT_TEXT_CUT},
        {"37", 18, day_of(19995, 9, 25), " 25 September 1999", CALFMT_TEXT_CUT},
        {"33", 17, day_of(10000, 1, 1), "Sat, Jan 1, 10000", ST_OK},
        {"33", 17, day_of(19995, 9, 25), "Mon, Sep 25, 1999", CALFMT_TEXT_CUT},
        {"DTWKDATX", 17, day_of(19995, 9, 25) * 86400, " Mon, 25 Sep 1999", CALFMT_TEXT_CUT},
        // Shortened by design: a two-digit year, a five-digit one with room.
        {"33", 15, day_of(19995, 9, 25), "Mon, Sep 25, 95", ST_OK},
        {"36", 19, day_of(19995, 9, 25), "September 25, 19995", ST_OK},
        {"36", 11, day_of(19995, 9, 25), "  September", ST_OK},
        // The era date has no era before the first.
        {"30", 10, day_of(1850, 1, 1), "**********", CALFMT_BEFORE_FIRST_ERA},
        {"30", 2, day_of(2200, 1, 1), "**", CALFMT_DOES_NOT_FIT},  // an era year past 99
    };
    // Collects the four slot-3 values in case order: 7 March 2024, NaN, kLastDay + 1 and kFirstDay
    // - 1.
    std::vector<double> values;
    for (const auto &c : cases) {
        // Each case names its format by slot number or by format name; id_of resolves either.
        const int id = id_of(f.get(), c.format);
        const Field one = render(f.get(), id, c.width, c.value);
        // The status name is added to the message so a wrong status reads as a name, not a number.
        EXPECT_EQ(one, (Field{c.field, c.status})) << c.format << " " << c.value << ": " << calfmt_status_name(one.status);
        // c.format is a const char *, so the text is compared through std::string rather than by
        // pointer.
        if (std::string(c.format) == "3") values.push_back(c.value);
    }
    // One column of slot 3's values: two of the four fail.
    size_t failed = 0;
    // Of the four values only the two beyond the range fail; the NaN renders as "n/a" with ST_OK
    // and is not counted.
    const std::vector<Field> column = render_column(f.get(), id_of(f.get(), "3"), 10, values, 1, &failed);
    // Two failures: kLastDay + 1 and kFirstDay - 1.
    EXPECT_EQ(failed, 2u);
    // Index 2 is kLastDay + 1 in the order collected above.
    EXPECT_EQ(column[2].status, ST_VALUE_OUT_OF_RANGE);
    EXPECT_STREQ(calfmt_status_name(CALFMT_DOES_NOT_FIT), "CALFMT_DOES_NOT_FIT");
    EXPECT_STREQ(calfmt_status_name(CALFMT_TEXT_CUT), "CALFMT_TEXT_CUT");
    EXPECT_STREQ(calfmt_status_name(CALFMT_BEFORE_FIRST_ERA), "CALFMT_BEFORE_FIRST_ERA");
    EXPECT_STREQ(calfmt_status_name(ST_VALUE_OUT_OF_RANGE), "ST_VALUE_OUT_OF_RANGE");
}

// Irish names too long for the weekday date's widest field push the year
// out: "... 13, 20" for 2024 is not shown; the widths that show the whole
// text are.
TEST(LibcalfmtColumn, NamesTooLongForTheWidestFieldCutTheYear) {
    // Irish month and weekday names are long enough that the year is cut even at slot 33's widest
    // width of 37.
    const Formatter f = open("ga_IE");
    const struct {
        const char *format;
        int32_t width;
        double value;
        uint32_t status;
    } cases[] = {
        {"33", 37, day_of(2024, 10, 13), CALFMT_TEXT_CUT},
        {"DTWKDATX", 37, day_of(2024, 10, 13) * 86400, CALFMT_TEXT_CUT},
        {"33", 37, day_of(2024, 3, 7), ST_OK},
        {"33", 16, day_of(2024, 10, 13), ST_OK},  // three letters of each name and a two-digit year
    };
    for (const auto &c : cases) {
        // Only the status is checked; the text goes into the message so a wrong status shows what
        // was written.
        const Field one = render(f.get(), id_of(f.get(), c.format), c.width, c.value);
        EXPECT_EQ(one.status, c.status) << c.format << " " << c.width << ": " << one.text;
    }
}

// ---- Finding formats ----

TEST(LibcalfmtFormats, ASlotARoutineNameOrAFormatNameInAnyCase) {
    // Slot texts count from 1 and ids from 0, so "3" is id 2 and "64" is id 63. A routine name and
    // a format name in either case find the same id: fmt_weekday_date and WEEKDAY_DATE both give
    // 32.
    const Formatter f = open();
    const struct {
        const char *text;
        int id;
    } cases[] = {{"3", 2}, {"64", 63}, {"fmt_weekday_date", 32}, {"WEEKDAY_DATE", 32}, {"dtwkdatx", 64}, {"DTDATE", 65}};
    for (const auto &c : cases) EXPECT_EQ(id_of(f.get(), c.text), c.id) << c.text;
    // Id 64 is DTWKDATX, a second-based format whose widths run from 3 to 37 with a default of 29.
    const calfmt_format_info info = info_of(f.get(), 64);
    EXPECT_STREQ(info.name, "DTWKDATX");
    EXPECT_STREQ(info.module, "calstmpw");
    EXPECT_EQ(info.unit, CALFMT_SECONDS);
    EXPECT_EQ(info.min_width, 3);
    EXPECT_EQ(info.max_width, 37);
    EXPECT_EQ(info.default_width, 29);
}

// Texts read as the calfmt tool reads them, the last instant of a day kept in it.
TEST(LibcalfmtFormats, ReadValueReadsTextAsTheToolDoes) {
    // Day 23442 is 2024-03-07 in the cases below; adding 86399 seconds gives its last whole
    // second.
    const double last_second_of_day = 23442 * 86400.0 + 86399;
    const struct {
        const char *text;
        calfmt_unit unit;
        bool read;
        double value;  // NaN: a missing value
    } cases[] = {
        {"2024-03-07", CALFMT_DAYS, true, 23442},
        {" 2024-03-07T12:30:00Z ", CALFMT_DAYS, true, 23442},
        {"2024-03-07T12:30:00", CALFMT_SECONDS, true, 23442 * 86400.0 + 45000},
        {"23442.5", CALFMT_DAYS, true, 23442.5},
        {"-1", CALFMT_SECONDS, true, -1},
        {".", CALFMT_DAYS, true, NAN},
        {"", CALFMT_DAYS, true, NAN},
        {"2024-02-30", CALFMT_DAYS, false, 0},
        {"7/3/2024", CALFMT_DAYS, false, 0},
        {"12abc", CALFMT_DAYS, false, 0},
    };
    for (const auto &c : cases) {
        // The sentinel shows whether a failed read left the output untouched.
        double value = -12345;
        const calfmt_error e = calfmt_read_value(c.text, std::strlen(c.text), c.unit, &value);
        EXPECT_EQ(e == CALFMT_OK, c.read) << c.text;
        // A failed read must not write the output. A missing value is checked with isnan, because
        // NaN never compares equal to itself.
        if (!c.read) {
            EXPECT_EQ(value, -12345) << c.text;
        } else if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.text;
        } else {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // A fraction that rounds the sum up to the next midnight stays in its day.
    double value = 0;
    // Near 2.03e9 seconds, neighbouring doubles lie about 2.4e-7 apart, so 86399.99999999999
    // seconds into day 23442 would round to exactly 23443 * 86400, the next midnight.
    const char *late = "2024-03-07T23:59:59.99999999999";
    ASSERT_EQ(calfmt_read_value(late, std::strlen(late), CALFMT_SECONDS, &value), CALFMT_OK);
    EXPECT_GE(value, last_second_of_day);
    // The upper bound is strict: the value must stay below the next day's first second.
    EXPECT_LT(value, 23443 * 86400.0);
}

// ---- Errors, with what was wrong in the message ----

TEST(LibcalfmtErrors, BadInputIsAnErrorThatNamesIt) {
    const Formatter f = open();
    const int id = id_of(f.get(), "3");
    // Two values, so column calls have a real n while the table's out buffer stays 64 bytes.
    const double values[2] = {k7Mar2024, k7Mar2024};
    char out[64];
    uint32_t statuses[2];
    size_t length = 0;
    int found = 0;
    const struct {
        const char *what;
        // One function-pointer type for every case. The lambdas capture nothing, so even the
        // generic ones convert to it, and each lambda ignores the arguments it does not need.
        calfmt_error (*call)(const calfmt_formatter *, int, const double *, char *, size_t *, uint32_t *, int *);
        calfmt_error code;
        const char *message;
    } cases[] = {
        {"unknown format", [](auto f, int, auto, auto, auto, auto, int *found) { return calfmt_find_format(f, "fmt_nope", found); },
         CALFMT_E_FORMAT, "fmt_nope"},
        {"format id", [](auto f, int, auto v, auto out, auto, auto st, int *) { return calfmt_render_column(f, 66, 10, v, 2, out, 10, st, 1, nullptr); },
         CALFMT_E_FORMAT, "66"},
        {"width above", [](auto f, int id, auto v, auto out, auto, auto st, int *) { return calfmt_render_column(f, id, 11, v, 2, out, 11, st, 1, nullptr); },
         CALFMT_E_WIDTH, "width 11 is outside the bounds of fmt_day_month_year_slash (2..10)"},
        {"width below", [](auto f, int id, auto v, auto out, auto len, auto st, int *) { return calfmt_render(f, id, 1, v[0], out, 64, len, st); },
         CALFMT_E_WIDTH, "width 1 is outside"},
        {"negative width", [](auto f, int id, auto v, auto out, auto len, auto st, int *) { return calfmt_render(f, id, -5, v[0], out, 64, len, st); },
         CALFMT_E_WIDTH, "width -5"},
        {"stride", [](auto f, int id, auto v, auto out, auto, auto st, int *) { return calfmt_render_column(f, id, 10, v, 2, out, 9, st, 1, nullptr); },
         CALFMT_E_ARGUMENT, "stride 9 is below the 10 bytes"},
        {"out size", [](auto f, int id, auto v, auto out, auto len, auto st, int *) { return calfmt_render(f, id, 10, v[0], out, 9, len, st); },
         CALFMT_E_ARGUMENT, "out_size 9"},
        {"threads", [](auto f, int id, auto v, auto out, auto, auto st, int *) { return calfmt_render_column(f, id, 10, v, 2, out, 10, st, -1, nullptr); },
         CALFMT_E_ARGUMENT, "threads"},
        {"null values", [](auto f, int id, auto, auto out, auto, auto st, int *) { return calfmt_render_column(f, id, 10, nullptr, 2, out, 10, st, 1, nullptr); },
         CALFMT_E_ARGUMENT, "NULL"},
        {"overflow", [](auto f, int id, auto v, auto out, auto, auto st, int *) { return calfmt_render_column(f, id, 10, v, SIZE_MAX / 8, out, 16, st, 1, nullptr); },
         CALFMT_E_ARGUMENT, "n * stride"},
    };
    for (const auto &c : cases) {
        // Refilled before each case; out[0] still being 'x' afterwards shows the failed call wrote
        // nothing.
        std::memset(out, 'x', sizeof out);
        // The rejected calls include an id of 66, one past the last id, a width of 11 above slot
        // 3's 2..10, a stride of 9 below its 10 field bytes, and n = SIZE_MAX / 8 with stride 16,
        // whose product overflows size_t.
        EXPECT_EQ(c.call(f.get(), id, values, out, &length, statuses, &found), c.code) << c.what;
        // Each message must name the offending part, such as the unknown format's text, the id,
        // the width with its bounds, or the stride.
        EXPECT_THAT(calfmt_last_error_message(), HasSubstr(c.message)) << c.what;
        EXPECT_EQ(out[0], 'x') << c.what << ": nothing written";
    }
    EXPECT_STREQ(calfmt_error_name(CALFMT_E_WIDTH), "CALFMT_E_WIDTH");
}

TEST(LibcalfmtErrors, OpeningFailsWithWhatWasWrong) {
    const struct {
        const char *module_dir;
        const char *locale;
        const char *icu_plugin;
        calfmt_error code;
        const char *message;
    } cases[] = {
        {"/nonexistent/modules", nullptr, nullptr, CALFMT_E_NO_MODULES, "no calbasic.so in /nonexistent/modules"},
        {nullptr, "zz_QQ", nullptr, CALFMT_E_LOCALE, "zz_QQ"},
        {nullptr, "de_XX", nullptr, CALFMT_E_LOCALE, "not one of its locales (the nearest it has is de)"},
        {nullptr, "de_DE@@!!", nullptr, CALFMT_E_LOCALE, "ICU reads it as de_DE_"},
        {nullptr, "C", nullptr, CALFMT_E_LOCALE, "names no language"},
        {nullptr, "POSIX", nullptr, CALFMT_E_LOCALE, "names no language"},
        // The plugin named: a program linked statically or moved away from its install tree.
        {nullptr, "de_DE", "/nonexistent/calfmt-icu.so", CALFMT_E_NO_ICU, "no /nonexistent/calfmt-icu.so (icu_plugin)"},
        {nullptr, "de_DE", "/dev/null", CALFMT_E_NO_ICU, "/dev/null: is not a regular file: it is a character device"},
    };
    // Only its address is used: a non-null *out before the call, so the test can see a failed open
    // reset it to NULL.
    int found_any = 0;  // where *out points before the call: it must come back NULL
    for (const auto &c : cases) {
        // A null module_dir in a case stands for the built modules from the environment, so those
        // cases fail for their locale or plugin alone.
        const calfmt_options options{sizeof(calfmt_options), c.module_dir ? c.module_dir : module_dir(), c.locale,
                                     nullptr, c.icu_plugin};
        calfmt_formatter *f = reinterpret_cast<calfmt_formatter *>(&found_any);
        EXPECT_EQ(calfmt_open(&options, &f), c.code) << c.message;
        // On every failure the handle comes back NULL, never the pointer passed in.
        EXPECT_EQ(f, nullptr);
        EXPECT_THAT(calfmt_last_error_message(), HasSubstr(c.message));
    }
    // A message belongs to the thread whose call failed.
    std::thread([] { EXPECT_STREQ(calfmt_last_error_message(), ""); }).join();
}

// The plugin named in the options is the one loaded; a caller built against
// the older, shorter options (no icu_plugin) is read as far as its size says.
TEST(LibcalfmtOptions, TheIcuPluginNamedIsUsedAndShorterOptionsStillOpen) {
    // The plugin is named explicitly, and de_DE needs it for its names.
    calfmt_options options{sizeof(calfmt_options), module_dir(), "de_DE", nullptr, CALFMT_TEST_ICU_PLUGIN};
    calfmt_formatter *f = nullptr;
    ASSERT_EQ(calfmt_open(&options, &f), CALFMT_OK) << calfmt_last_error_message();
    const Formatter named(f);
    char out[64];
    size_t length = 0;
    uint32_t status = 0;
    // Width 0 renders at the default width; 23442 is 2024-03-07.
    ASSERT_EQ(calfmt_render(named.get(), id_of(named.get(), "1"), 0, 23442, out, sizeof out, &length, &status), CALFMT_OK);
    // The expected text is de_DE's, with bytes beyond ASCII; getting it shows the named plugin
    // supplied the names.
    EXPECT_EQ(std::string(out, length), "07-M\xC3\x84R-2024");

    // This path does not exist, so an open that read the field would fail with CALFMT_E_NO_ICU.
    options.icu_plugin = "/nonexistent/calfmt-icu.so";  // beyond the older size: not read
    // The size ends just before icu_plugin, the layout of the older, shorter options.
    options.size = offsetof(calfmt_options, icu_plugin);
    // The open succeeds, so nothing past the given size was read; f is overwritten here, while
    // named still owns and closes the first formatter.
    ASSERT_EQ(calfmt_open(&options, &f), CALFMT_OK) << calfmt_last_error_message();
    // This formatter is not wrapped in a Formatter, so it is closed by hand.
    calfmt_close(f);
}

// A second formatter open at once binds private copies of the modules; the
// copies serve the next formatter once it closes, rather than being made
// again for every one (seen as the memory files mapped in the process).
// Copies left idle by formatters closed earlier in the process stay mapped
// and serve too: only the copies mapped since the start count as made here.
TEST(LibcalfmtOptions, CopiesOfTheModulesAreMadeOnceForFormattersOneAfterAnother) {
    // Collects the inode of every mapping whose path holds "/memfd:calfmt-module". Split by
    // whitespace, a line of /proc/self/maps reads range, perms, offset, device, inode, path. A set
    // counts several mappings of one copy once.
    const auto copies_mapped = [] {
        std::set<std::string> inodes;
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            if (line.find("/memfd:calfmt-module") == std::string::npos) continue;
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            inodes.insert(inode);
        }
        return inodes;
    };
    // Copies already mapped by earlier tests in this process; they are left out of the count of
    // copies made.
    const std::set<std::string> idle = copies_mapped();
    // The first formatter stays open throughout, so each second one is open at the same time as
    // another.
    const Formatter first = open();
    std::set<std::string> first_round;
    // Four rounds, each opening a second formatter and closing it at the end of the round.
    for (int round = 0; round < 4; ++round) {
        const Formatter second = open();
        const std::set<std::string> now = copies_mapped();
        std::set<std::string> made;
        // made is the copies present now that were not mapped before this test began.
        std::ranges::set_difference(now, idle, std::inserter(made, made.end()));
        // At least one copy of each of the three modules must be mapped while two formatters are
        // open.
        EXPECT_GE(now.size(), 3u) << "round " << round;   // calbasic, calstmpw, calstmpd
        EXPECT_LE(made.size(), 3u) << "round " << round;  // one of each at most
        if (round == 0) first_round = now;
        // Every later round must map exactly round 0's set; any new inode means copies were made
        // again.
        EXPECT_EQ(now, first_round) << "round " << round << ": copies made again";
    }
}

// Each formatter's hosts take seats of a fixed number; past them, open says
// so, and a closed formatter's seats serve the next.
TEST(LibcalfmtErrors, TooManyFormattersAtOnceIsAnErrorUntilOneCloses) {
    std::vector<Formatter> open_ones;
    const calfmt_options options{sizeof(calfmt_options), module_dir(), nullptr, nullptr, nullptr};
    calfmt_error e = CALFMT_OK;
    // The cap of 100 stops the loop if no limit is reached; a formatter returned on success is
    // kept open in the vector.
    while (e == CALFMT_OK && open_ones.size() < 100) {
        calfmt_formatter *f = nullptr;
        e = calfmt_open(&options, &f);
        // On failure f stays null and nothing is kept.
        if (f != nullptr) open_ones.emplace_back(f);
    }
    EXPECT_EQ(e, CALFMT_E_LIMIT);
    EXPECT_THAT(calfmt_last_error_message(), HasSubstr("too many formatters open at once"));
    // The limit must leave room for at least 8 formatters at once.
    EXPECT_GE(open_ones.size(), 8u);
    // Dropping the last Formatter closes it through Closer, freeing its seats.
    open_ones.pop_back();
    calfmt_formatter *again = nullptr;
    // With one seat freed, the next open must succeed.
    EXPECT_EQ(calfmt_open(&options, &again), CALFMT_OK) << calfmt_last_error_message();
    calfmt_close(again);
}

TEST(LibcalfmtErrors, TheHeaderCompilesAsC11) {
    EXPECT_EQ(calfmt_c11_format_count(), 66);
    EXPECT_STREQ(calfmt_c11_error_name(), "CALFMT_E_WIDTH");
}

// ---- Prepared renders ----

Field render_prepared(const calfmt_prepared_render *p, double value) {
    // Same shape as render: the error and the status must agree, and the text is taken by length.
    char out[128];
    size_t length = 0;
    uint32_t status = 0;
    const calfmt_error e = calfmt_render_prepared(p, value, out, sizeof out, &length, &status);
    EXPECT_EQ(e, status == ST_OK ? CALFMT_OK : CALFMT_E_VALUES) << calfmt_last_error_message();
    return {std::string(out, length), status};
}

// A failed prepare returns whatever the call left in p, and the EXPECT records the failure.
const calfmt_prepared_render *prepare(const calfmt_formatter *f, int id, int32_t width) {
    const calfmt_prepared_render *p = nullptr;
    EXPECT_EQ(calfmt_prepare_render(f, id, width, &p), CALFMT_OK) << calfmt_last_error_message();
    return p;
}

// The prepared render beside calfmt_render, over every width of every
// format (0 too) and the grid of values, in English and in a locale whose
// names go beyond ASCII and change inside a date.
TEST(LibcalfmtPrepared, EveryFormatAtEveryWidthWritesWhatCalfmtRenderWrites) {
    for (const char *locale : {"", "fi_FI"}) {
        const Formatter f = open(locale);
        ASSERT_TRUE(f);
        for (int id = 0; id < calfmt_format_count(); ++id) {
            const calfmt_format_info info = info_of(f.get(), id);
            const std::vector<double> values = values_for(info);
            // Width 0 comes first, checking that a prepared default width matches calfmt_render
            // given width 0.
            std::vector<int32_t> widths{0};
            for (int32_t width = info.min_width; width <= info.max_width; ++width) widths.push_back(width);
            for (const int32_t width : widths) {
                const calfmt_prepared_render *p = prepare(f.get(), id, width);
                ASSERT_NE(p, nullptr);
                // The prepared handle's field size must equal the formatter's at the same width,
                // with the default width standing in for 0.
                EXPECT_EQ(calfmt_prepared_field_bytes(p),
                          calfmt_field_bytes(f.get(), width != 0 ? width : info.default_width));
                // Whole fields are compared, trailing blanks and status included, since both sides
                // render a single value.
                for (const double value : values)
                    ASSERT_EQ(render_prepared(p, value), render(f.get(), id, width, value))
                        << "locale '" << locale << "' " << info.name << " width " << width << " value " << value;
            }
        }
    }
}

// One handle per format and width: asked again, or with width 0 for the
// default width, the same; another width, format or formatter, another.
TEST(LibcalfmtPrepared, TheSameFormatAndWidthGiveTheSameHandle) {
    // g is a second formatter, so the same format and width prepared on it can be checked against
    // f's handle.
    const Formatter f = open(), g = open();
    const int slash = id_of(f.get(), "day_month_year_slash"), date = id_of(f.get(), "DTDATE");
    const calfmt_prepared_render *p = prepare(f.get(), slash, 10);
    const struct {
        const char *what;
        const calfmt_prepared_render *other;
        bool same;
    } cases[] = {
        {"asked again", prepare(f.get(), slash, 10), true},
        {"width 0: the default width, 10", prepare(f.get(), slash, 0), true},
        {"another width", prepare(f.get(), slash, 8), false},
        {"another format", prepare(f.get(), date, 0), false},
        {"another formatter", prepare(g.get(), slash, 10), false},
    };
    // Handles are compared by address: equal only for the same formatter, format and width, with 0
    // counting as the default width.
    for (const auto &c : cases) EXPECT_EQ(c.other == p, c.same) << c.what;
    // Width 8 of slot 3 shows a two-digit year.
    EXPECT_EQ(render_prepared(prepare(f.get(), slash, 8), k7Mar2024).text, "07/03/24");
}

TEST(LibcalfmtPrepared, BadArgumentsAreErrorsThatNameThem) {
    const Formatter f = open();
    const int slash = id_of(f.get(), "3");
    const struct {
        const char *what;
        const calfmt_formatter *formatter;
        int format;
        int32_t width;
        calfmt_error code;
        const char *message;
    } cases[] = {
        {"no formatter", nullptr, slash, 0, CALFMT_E_ARGUMENT, "calfmt_prepare_render: a NULL argument"},
        {"format id", f.get(), 66, 0, CALFMT_E_FORMAT, "no format with id 66"},
        {"negative format id", f.get(), -1, 0, CALFMT_E_FORMAT, "no format with id -1"},
        {"width above", f.get(), slash, 11, CALFMT_E_WIDTH, "width 11 is outside the bounds of fmt_day_month_year_slash"},
        {"negative width", f.get(), slash, -3, CALFMT_E_WIDTH, "width -3"},
    };
    for (const auto &c : cases) {
        // p starts as a non-null address, the case record's own, so the test can see a failure
        // reset it.
        const calfmt_prepared_render *p = reinterpret_cast<const calfmt_prepared_render *>(&c);
        EXPECT_EQ(calfmt_prepare_render(c.formatter, c.format, c.width, &p), c.code) << c.what;
        // After every failure the handle must be NULL.
        EXPECT_EQ(p, nullptr) << c.what << ": *out NULL after a failure";
        EXPECT_THAT(calfmt_last_error_message(), HasSubstr(c.message)) << c.what;
    }
    // A null out pointer is rejected with CALFMT_E_ARGUMENT.
    EXPECT_EQ(calfmt_prepare_render(f.get(), slash, 0, nullptr), CALFMT_E_ARGUMENT);
    // A null handle reports 0 field bytes.
    EXPECT_EQ(calfmt_prepared_field_bytes(nullptr), 0u);

    const calfmt_prepared_render *p = prepare(f.get(), slash, 10);
    char out[16];
    std::memset(out, 'x', sizeof out);
    size_t length = 0;
    uint32_t status = 0;
    // Slot 3 at width 10 needs 10 bytes, so an out_size of 9 is rejected before anything is
    // written.
    EXPECT_EQ(calfmt_render_prepared(p, k7Mar2024, out, 9, &length, &status), CALFMT_E_ARGUMENT);
    EXPECT_THAT(calfmt_last_error_message(), HasSubstr("calfmt_render_prepared: out_size 9 is below the 10 bytes"));
    EXPECT_EQ(out[0], 'x') << "nothing written";
    // A null handle and a null length pointer are each rejected with CALFMT_E_ARGUMENT.
    EXPECT_EQ(calfmt_render_prepared(nullptr, k7Mar2024, out, sizeof out, &length, &status), CALFMT_E_ARGUMENT);
    EXPECT_EQ(calfmt_render_prepared(p, k7Mar2024, out, sizeof out, nullptr, &status), CALFMT_E_ARGUMENT);
    // A year before the range is a value failure, not an argument error: the call returns
    // CALFMT_E_VALUES and sets the status.
    EXPECT_EQ(calfmt_render_prepared(p, day_of(1500, 1, 1), out, sizeof out, &length, &status), CALFMT_E_VALUES);
    EXPECT_EQ(status, uint32_t{ST_VALUE_OUT_OF_RANGE});
}

// Threads preparing the same renders at once get one handle each and the
// fields one thread gets.
TEST(LibcalfmtPrepared, ThreadsPreparingAtOnceShareOneHandle) {
    // Finnish, so the handles carry names beyond ASCII.
    const Formatter f = open("fi_FI");
    ASSERT_TRUE(f);
    const int id = id_of(f.get(), "DTWKDATX");
    const std::vector<double> values = values_for(info_of(f.get(), id));
    constexpr int kThreads = 8;
    std::vector<const calfmt_prepared_render *> got(kThreads, nullptr);
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto i = static_cast<size_t>(t);
            // Over 35 passes, (width + t) % 35 takes each of 0..34 once, so every thread prepares
            // each width from 37 down to 3 exactly once, in an order shifted by t. For t = 0,
            // width 3 gives 34 and width 35 gives 37.
            for (int32_t width = 3; width <= 37; ++width) got[i] = prepare(f.get(), id, 37 - (width + t) % 35);
            // The last handle each thread keeps is the default width's, shared by all threads.
            got[i] = prepare(f.get(), id, 0);
            // A prepared render differing from calfmt_render at width 0 adds 1; each thread writes
            // only its own slot.
            for (const double value : values) mismatches[i] += render_prepared(got[i], value) != render(f.get(), id, 0, value);
        });
    }
    for (std::thread &t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        // Every thread must end up with the same handle as thread 0.
        EXPECT_EQ(got[static_cast<size_t>(t)], got[0]) << "thread " << t;
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
    }
}

// ---- Concurrency ----

// The stand-alone names (slots 10, 27) and the names inside dates (33,
// DTWKDATX) at once; Finnish inflects its names inside a date, German does not.
TEST(LibcalfmtThreads, EightThreadsOnOneFormatterEqualOneThread) {
    // German keeps its names unchanged inside a date, while Finnish inflects them, so both name
    // paths run at once.
    for (const char *locale : {"de_DE", "fi_FI"}) {
        const Formatter f = open(locale);
        ASSERT_TRUE(f);
        // Slots 10 and 27 show names on their own; slot 33 and DTWKDATX show them inside dates.
        const char *formats[] = {"10", "27", "33", "DTWKDATX"};
        std::vector<std::vector<double>> values;
        std::vector<std::vector<Field>> want;
        for (const char *format : formats) {
            const int id = id_of(f.get(), format);
            values.push_back(values_for(info_of(f.get(), id)));
            // The expected columns are rendered on one thread before any worker starts.
            want.push_back(render_column(f.get(), id, 0, values.back()));
        }
        constexpr int kThreads = 8, kRounds = 40;
        std::vector<int> mismatches(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < kRounds; ++round) {
                    // Rotating k by t + round keeps different formats rendering on the shared
                    // formatter at the same moment.
                    const size_t k = static_cast<size_t>(t + round) % 4;
                    // A whole column differing from the one-thread result counts as one mismatch.
                    mismatches[static_cast<size_t>(t)] +=
                        render_column(f.get(), id_of(f.get(), formats[k]), 0, values[k]) != want[k];
                }
            });
        }
        for (std::thread &t : threads) t.join();
        for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << locale << " thread " << t;
    }
}

TEST(LibcalfmtThreads, FormattersWithDifferentNamesRenderAtOnce) {
    const struct {
        const char *locale;
        const char *missing;
        const char *slot27;
        const char *slot37;
        const char *dtwkdatx;
    } cases[] = {
        {"", nullptr, "September", "26 September 2024", "Thursday, 26 September 2024"},
        {"de_DE", "-", "September", "26 September 2024", "Donnerstag, 26 September 2024"},
        {"fi_FI", "?", "syyskuu", "26 syyskuuta 2024", "torstaina, 26 syyskuuta 2024"},
    };
    std::vector<Formatter> formatters;
    // All three formatters are opened before any thread starts, so all stay open while rendering.
    for (const auto &c : cases) formatters.push_back(open(c.locale, c.missing));
    const double day = day_of(2024, 9, 26);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < formatters.size(); ++i) {
        threads.emplace_back([&, i] {
            const calfmt_formatter *f = formatters[i].get();
            for (int round = 0; round < 300; ++round) {
                // Slot 27 must show the formatter's own September name, not another locale's.
                EXPECT_EQ(render(f, id_of(f, "27"), 0, day).text.find(cases[i].slot27) != std::string::npos, true);
                ASSERT_THAT(render(f, id_of(f, "37"), 0, day).text, HasSubstr(cases[i].slot37)) << cases[i].locale;
                ASSERT_THAT(render(f, id_of(f, "DTWKDATX"), 0, day * 86400).text, HasSubstr(cases[i].dtwkdatx));
                // A NaN in slot 3 at its default width is 9 blanks and the one-character missing
                // text, or "." when none was given.
                ASSERT_EQ(right(render(f, id_of(f, "3"), 0, kNaN).text),
                          std::string(9, ' ') + (cases[i].missing ? cases[i].missing : "."));
            }
        });
    }
    for (std::thread &t : threads) t.join();
}

// A formatter's locale and missing text, and the month name it shows for
// September (slot 27).
struct Opening {
    // slot27 is the September name, matched in full after the leading blanks are cut.
    const char *locale;
    const char *missing;
    const char *slot27;
};

// Formatters opened and closed in turn while another stays open: each later
// one renders with its own names and missing text, never a closed one's.
TEST(LibcalfmtThreads, FormattersOpenedInTurnKeepTheirOwnNames) {
    // The English formatter stays open while the others are opened and closed one after another.
    const Formatter english = open();
    // fi_FI appears twice with different missing texts, so a reopened locale must show the newer
    // text, not the earlier formatter's.
    const Opening turns[] = {{"fi_FI", "?", "syyskuu"}, {"de_DE", "-", "September"}, {"es_ES", "~", "septiembre"},
                             {"fi_FI", "!", "syyskuu"}};
    const double day = day_of(2024, 9, 26);
    for (const auto &turn : turns) {
        const Formatter f = open(turn.locale, turn.missing);
        ASSERT_TRUE(f);
        const std::string month = render(f.get(), id_of(f.get(), "27"), 0, day).text;
        // Slot 27 right-aligns the month, so its leading blanks are cut before comparing.
        EXPECT_EQ(month.substr(month.find_first_not_of(' ')), turn.slot27) << turn.locale;
        // A NaN renders as the missing text at the field's end; only its first character is
        // checked.
        EXPECT_EQ(render(f.get(), id_of(f.get(), "33"), 0, kNaN).text.back(), turn.missing[0]) << turn.locale;
    }
    // After all the others have closed, the English formatter still shows its own name and ".".
    EXPECT_THAT(render(english.get(), id_of(english.get(), "27"), 0, day).text, HasSubstr("September"));
    EXPECT_EQ(render(english.get(), id_of(english.get(), "33"), 0, kNaN).text.back(), '.');
}

// Formatters opened and closed from many threads at once: the host seats,
// the module copies and the ICU names are shared between openings,
// yet each formatter renders with its own names and missing text.
TEST(LibcalfmtThreads, FormattersOpenedFromManyThreadsAtOnceKeepTheirOwnNames) {
    // Four locales with distinct missing texts; the empty locale shows "September" in English.
    const Opening kinds[] = {{"", "?", "September"}, {"fi_FI", "!", "syyskuu"}, {"de_DE", "-", "September"},
                             {"es_ES", "~", "septiembre"}};
    const double day = day_of(2024, 9, 26);
    constexpr int kThreads = 8, kRounds = 6;
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread cycles through all four kinds, offset by t, so different kinds open
                // and close at once.
                const auto &kind = kinds[static_cast<size_t>(t + round) % std::size(kinds)];
                const calfmt_options options{sizeof(calfmt_options), module_dir(), kind.locale, kind.missing, nullptr};
                calfmt_formatter *raw = nullptr;
                // A failed open is written into faults and the round skipped; faults are checked
                // only after every thread has joined, each thread writing only its own entry.
                if (calfmt_open(&options, &raw) != CALFMT_OK) {
                    faults[static_cast<size_t>(t)] += std::string("open ") + kind.locale + ": " +
                                                       calfmt_last_error_message() + "\n";
                    continue;
                }
                // Wrapping raw closes the formatter at the end of each round, so openings and
                // closings from different threads interleave.
                const Formatter f(raw);
                int month_id = -1, date_id = -1;
                calfmt_find_format(raw, "27", &month_id);
                calfmt_find_format(raw, "33", &date_id);
                const std::string month = render(raw, month_id, 0, day).text;
                const std::string missing = render(raw, date_id, 0, kNaN).text;
                // Either a wrong month name or a wrong missing character records the texts
                // actually rendered.
                if (month.find(kind.slot27) == std::string::npos || missing.back() != kind.missing[0])
                    faults[static_cast<size_t>(t)] += std::string(kind.locale) + ": \"" + month + "\", \"" + missing + "\"\n";
            }
        });
    }
    for (std::thread &t : threads) t.join();
    // An empty string means every round on that thread opened and rendered with its own names.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[static_cast<size_t>(t)], "") << "thread " << t;
}

}  // namespace
}  // namespace calfmt::test
