// A host that fails the modules in every way it can: an allocator that
// returns null on every entry path, a missing-value writer that fails, host
// answers that are all missing, a locale chain that holds no table, and each
// service taken away in turn. No routine crashes or writes outside its field,
// and where the result is documented, it is that result.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "tests/every_format.h"

namespace calfmt::test {
namespace {

using host::FormatInfo;
using testing::Guard;

constexpr calfmt_status kWriterStatus = 0x8000FA11u;

// What the production host's writer puts into a field: "." at its right end.
std::string writer_text(std::size_t width) { return width == 0 ? "" : std::string(width - 1, ' ') + "."; }

class FaultInjectionTest : public ::testing::Test {
protected:
    HostKernel kernel;
    EveryFormat formats{kernel};

    // Every format's routine; one that is missing or broken fails the test.
    std::vector<std::pair<const FormatInfo *, calfmt_routine>> routines() const {
        std::vector<std::pair<const FormatInfo *, calfmt_routine>> found;
        for (const FormatInfo &f : host::kFormats) {
            std::string why_not;
            if (calfmt_routine fn = formats.routine(f, why_not)) {
                found.emplace_back(&f, fn);
            } else {
                ADD_FAILURE() << why_not;
            }
        }
        return found;
    }

    // The call at the format's natural width, a value in range or missing,
    // against guard pages. Checks what must hold whatever the host did.
    Rendered call(const FormatInfo &f, calfmt_routine fn, double day, const std::string &context) {
        const double value = f.unit == host::ValueUnit::seconds ? day * 86400 : day;
        // The writer's count around the call, rather than a reset of every record.
        const int writer_before = kernel.calls(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING);
        const Rendered r = testing::render(fn, {value, f.default_width, 0, true, Guard::page_after});
        writer_calls_ = kernel.calls(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING) - writer_before;
        const std::string where = context + ": " + std::string(f.name) + " slot " + std::to_string(f.slot);
        EXPECT_TRUE(r.guards_intact) << where << " wrote outside its field";
        EXPECT_TRUE(r.request_intact) << where << " changed the request";
        EXPECT_EQ(std::bit_cast<uint64_t>(r.value_after), std::bit_cast<uint64_t>(value)) << where;
        EXPECT_TRUE(host::is_routine_status(r.status) ||
                    (r.status == writer_status_ && writer_calls_ > 0))
            << where << " returned " << host::status_name(r.status);
        return r;
    }

    calfmt_status writer_status_ = ST_OK;
    int writer_calls_ = 0;  // how often the last call() called the missing-value writer
    void writer_returns(calfmt_status status) {
        writer_status_ = status;
        kernel.set_missing_status(status);
    }
};

// ---- Allocator failure on every entry path ----

struct EntryCase {
    const char *module;
    int32_t kind;
    std::size_t bytes;   // what the entry routine asks for; 0: it asks for nothing
    bool reports;        // reports the failure with 1016
    bool reporter_gone;  // 39/4 taken away first
};

void check_entry_paths(HostKernel &kernel, const EveryFormat &formats, const std::vector<EntryCase> &cases) {
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " request kind " + std::to_string(c.kind) +
                     (c.reporter_gone ? " without a reporter" : ""));
        const Module &m = formats.module(c.module);
        kernel.restore_services();
        if (c.reporter_gone) kernel.remove_service(CALFMT_GROUP_KERNEL, CALFMT_KERNEL_REPORT_ERROR);
        kernel.fail_allocations(true);
        kernel.reset_records();
        EXPECT_EQ(m.call_entry(c.kind), nullptr);
        const std::vector<HostKernel::Allocation> asked = kernel.allocations();
        if (c.bytes == 0) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].size, c.bytes);
            EXPECT_EQ(asked[0].flags, CALFMT_ALLOC_FLAGS);
        }
        const std::vector<std::pair<int32_t, intptr_t>> want =
            c.reports && !c.reporter_gone ? std::vector<std::pair<int32_t, intptr_t>>{{CALFMT_ERROR_ALLOCATION, 0}}
                                          : std::vector<std::pair<int32_t, intptr_t>>{};
        EXPECT_EQ(kernel.reported_errors(), want);
        // The next call, with memory to spare, works again: a failure is not remembered.
        kernel.fail_allocations(false);
        EXPECT_EQ(m.call_entry(c.kind) != nullptr, c.bytes != 0);
    }
    kernel.restore_services();
}

TEST_F(FaultInjectionTest, BaseEntryFailsQuietlyWithoutMemory) {
    check_entry_paths(kernel, formats,
                      {{"calbasic", 0, 520, false, false},
                       {"calbasic", 1, 520, false, false},
                       {"calbasic", 2, 520, false, false},
                       {"calbasic", -1, 520, false, false},
                       {"calbasic", 0, 520, false, true}});
}

TEST_F(FaultInjectionTest, SingleFormatEntriesReportTheFailedAllocation) {
    for (const char *name : {"calstmpw", "calstmpd"})
        ASSERT_NE(formats.module(name).call_entry(CALFMT_REQUEST_ROUTINES), nullptr) << name << " hands over no lists";
    check_entry_paths(kernel, formats,
                      {{"calstmpw", 1, 16, true, false},
                       {"calstmpw", 2, 16, true, false},
                       {"calstmpd", 1, 16, true, false},
                       {"calstmpd", 2, 16, true, false},
                       {"calstmpw", 1, 16, true, true},
                       {"calstmpd", 2, 16, true, true},
                       {"calstmpw", 0, 0, false, false},
                       {"calstmpw", 3, 0, false, false},
                       {"calstmpd", -1, 0, false, false}});
}

// ---- A writer that fails ----

// Formats that hand the writer's status on for a missing input value; every
// other one answers ST_OK whatever the writer says.
bool passes_writer_status_on(const FormatInfo &f) {
    constexpr int kSlots[] = {10, 27, 31, 32, 38};
    return f.slot == 0 || std::find(std::begin(kSlots), std::end(kSlots), f.slot) != std::end(kSlots);
}

TEST_F(FaultInjectionTest, AFailingWriterForAMissingValue) {
    writer_returns(kWriterStatus);
    for (const auto &[f, fn] : routines()) {
        const Rendered r = call(*f, fn, kNaN, "missing value, failing writer");
        EXPECT_EQ(r.status, passes_writer_status_on(*f) ? kWriterStatus : ST_OK) << f->name;
        EXPECT_EQ(r.field, writer_text(r.field.size())) << f->name;
        EXPECT_EQ(writer_calls_, 1) << f->name;
    }
}

// ---- Host answers that are all missing ----

// What a routine does when every calendar service and the split answer
// missing for a present value, where that is documented.
struct MissingAnswerCase {
    int slot;
    calfmt_status status;
    char fill;  // the whole field: '*', ' ', or '.' for the writer's text
};

constexpr MissingAnswerCase kMissingAnswers[] = {
    {10, ST_OK, '*'}, {27, ST_OK, '*'}, {31, ST_VALUE_OUT_OF_RANGE, '*'}, {32, ST_VALUE_OUT_OF_RANGE, '*'},
    {28, kWriterStatus, '.'}, {35, kWriterStatus, '.'}, {38, ST_OK, '*'},
    {30, ST_INVALID_DATE, ' '}, {52, ST_INVALID_DATE, '.'},
    // The month-year, year-month and year-quarter families: the first answer goes to the writer.
    {21, kWriterStatus, '.'}, {22, kWriterStatus, '.'}, {23, kWriterStatus, '.'}, {24, kWriterStatus, '.'},
    {25, kWriterStatus, '.'}, {26, kWriterStatus, '.'}, {39, kWriterStatus, '.'}, {40, kWriterStatus, '.'},
    {41, kWriterStatus, '.'}, {49, kWriterStatus, '.'}, {50, kWriterStatus, '.'}, {51, kWriterStatus, '.'},
    {54, kWriterStatus, '.'}, {55, kWriterStatus, '.'}, {56, kWriterStatus, '.'}, {57, kWriterStatus, '.'},
    {64, kWriterStatus, '.'}, {58, kWriterStatus, '.'}, {59, kWriterStatus, '.'}, {60, kWriterStatus, '.'},
    {61, kWriterStatus, '.'}, {62, kWriterStatus, '.'}, {63, kWriterStatus, '.'},
};

std::string filled(char fill, std::size_t width) {
    return fill == '.' ? writer_text(width) : std::string(width, fill);
}

TEST_F(FaultInjectionTest, EveryHostAnswerMissing) {
    for (int routine : {CALFMT_CAL_DAY_OF_MONTH, CALFMT_CAL_ORDINAL, CALFMT_CAL_MONTH, CALFMT_CAL_QUARTER,
                        CALFMT_CAL_WEEKDAY, CALFMT_CAL_YEAR})
        kernel.override_calendar(routine, [](double) { return kNaN; });
    kernel.override_split([](double *y, double *m, double *d, double) { *y = *m = *d = kNaN; });
    kernel.override_date_texts([](double, double, double, char *month, char *day, char *year) {
        month[0] = day[0] = year[0] = '\0';
    });
    writer_returns(kWriterStatus);
    for (const auto &[f, fn] : routines()) {
        const Rendered r = call(*f, fn, k7Mar2024, "every host answer missing");
        for (const MissingAnswerCase &c : kMissingAnswers) {
            if (c.slot != f->slot) continue;
            EXPECT_EQ(r.status, c.status) << "slot " << c.slot << ": " << host::status_name(r.status);
            EXPECT_EQ(r.field, filled(c.fill, r.field.size())) << "slot " << c.slot;
        }
    }
}

// ---- No locale table ----

TEST_F(FaultInjectionTest, ALocaleChainWithoutATable) {
    const auto every_routine = routines();
    for (bool guard_word : {false, true}) {
        kernel.set_locale_table_present(guard_word);
        kernel.set_locale_guard(guard_word ? 1 : 0);  // a non-zero word 0x2F8: the chain is not walked
        for (const auto &[f, fn] : every_routine) {
            for (double day : {k7Mar2024, kNaN}) call(*f, fn, day, "no locale table");
        }
    }
}

// ---- Each service taken away in turn ----

TEST_F(FaultInjectionTest, EachServiceTakenAway) {
    constexpr int kServices[][2] = {
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_DAY_OF_MONTH}, {CALFMT_GROUP_CALENDAR, CALFMT_CAL_ORDINAL},
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_MONTH},        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_QUARTER},
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_WEEKDAY},      {CALFMT_GROUP_CALENDAR, CALFMT_CAL_DATE_TEXTS},
        {CALFMT_GROUP_CALENDAR, CALFMT_CAL_YEAR},         {CALFMT_GROUP_CALENDAR, CALFMT_CAL_SPLIT},
        {CALFMT_GROUP_KERNEL, CALFMT_KERNEL_WRITE_MISSING}, {CALFMT_GROUP_KERNEL, CALFMT_KERNEL_REPORT_ERROR},
        {CALFMT_GROUP_MATH, CALFMT_MATH_ERROR},
    };
    const auto every_routine = routines();
    for (const auto &service : kServices) {
        const std::string context = "without " + std::to_string(service[0]) + "/" + std::to_string(service[1]);
        kernel.restore_services();
        kernel.remove_service(service[0], service[1]);
        for (const auto &[f, fn] : every_routine) {
            for (double day : {k7Mar2024, kFirstDay, kLastDay, kNaN, -kInf}) {
                const Rendered r = call(*f, fn, day, context);
                // Without a writer a missing value is still settled, and no text is made up
                // for it: the field keeps what the host put there, or blanks (slot 52 blanks
                // its field first).
                if (service[1] == CALFMT_KERNEL_WRITE_MISSING && std::isnan(day)) {
                    EXPECT_EQ(r.field.find_first_not_of("~ "), std::string::npos)
                        << context << ": " << f->name << " wrote '" << r.field << "'";
                }
            }
        }
    }
    kernel.restore_services();
}

}  // namespace
}  // namespace calfmt::test
