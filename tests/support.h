// What every module test needs: a host kernel, the module bound to it, and
// calls through the routine table with a guarded field.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/format_catalog.h"
#include "testing/host_kernel.h"
#include "host/loader.h"
#include "testing/module_path.h"
#include "testing/guarded_render.h"

namespace calfmt::test {

using testing::HostKernel;
using host::Module;
using testing::RenderCall;
using testing::Rendered;

// Day values of a few dates (day 0 is 1 January 1960).
inline constexpr double k7Mar2024 = 23442;
inline constexpr double kFirstDay = -138061;  // 1 January 1582, the first day in range
inline constexpr double kLastDay = 6589335;   // 26 December 20000, the last day in range
inline const double kNaN = std::numeric_limits<double>::quiet_NaN();
inline const double kInf = std::numeric_limits<double>::infinity();

// Days since 1960-01-01 of a civil date (independent of the host's calendar).
constexpr double day_of(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);            // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
    return era * 146097.0 + static_cast<double>(doe) - 719468.0 + 3653.0;
}
static_assert(day_of(1960, 1, 1) == 0);
static_assert(day_of(2024, 3, 7) == k7Mar2024);
static_assert(day_of(1582, 1, 1) == kFirstDay && day_of(20000, 12, 26) == kLastDay);

// The last day of a five-digit year, to show what does not fit four positions.
inline constexpr double k31Dec19999 = day_of(19999, 12, 31);

// The text at the right end of a field of `width` positions, blanks in front.
inline std::string right_justified(std::string_view text, int width) {
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

// Golden texts of a family that differs only in the separator, each "s"
// standing for it.
inline std::vector<std::string> with_separator(std::vector<std::string> texts, char separator) {
    for (std::string &text : texts) {
        for (char &c : text) {
            if (c == 's') c = separator;
        }
    }
    return texts;
}

// A family of calbasic routines that differ only in their separator (the
// numeric dates of one part order, say): each routine's slot and
// separator, and golden texts from the minimum width on that hold for every
// routine of the family with a separator, or for the one without; "s"
// stands for the separator.
template <class Family>
struct SeparatedRoutine {
    int slot;
    Family family;
    char separator;  // 0: none
};

template <class Family>
struct FamilyGolden {
    Family family;
    bool separated;
    double day;
    std::vector<std::string> from_min_width;
};

// Every width of a format, validated: the texts from its minimum width on,
// then the last one with blanks in front up to its maximum width, each with
// ST_OK and the whole field written. `render(width)` makes the call.
template <class Render>
void expect_every_width(const host::FormatInfo &format, const std::vector<std::string> &from_min_width,
                        Render render) {
    for (int32_t width = format.min_width; width <= format.max_width; ++width) {
        const auto i = static_cast<std::size_t>(width - format.min_width);
        const std::string want =
            i < from_min_width.size() ? from_min_width[i] : right_justified(from_min_width.back(), width);
        const Rendered r = render(width);
        const std::string what = std::string(format.name) + " width " + std::to_string(width);
        EXPECT_EQ(r.field, want) << what;
        EXPECT_EQ(r.status, ST_OK) << what;
        EXPECT_EQ(r.output_length, width) << what;
    }
}

// calbasic's slots the tests name, by the routine each holds (slots 11 and
// 13 hold the same one).
enum BasicSlot : int {
    kDayMonthAbbrevYear = 1,
    kDayOfMonth = 2,
    kWeekdayName = 10,
    kOrdinalDate = 11,
    kDayOfYear = 12,
    kMonthName = 27,
    kMonthNumber = 28,
    kMonthAbbrevYear = 29,
    kEraDate = 30,
    kQuarterNumber = 31,
    kQuarterRoman = 32,
    kWeekdayDate = 33,
    kWeekdayDateDayFirst = 34,
    kWeekdayNumber = 35,
    kWordDate = 36,
    kWordDateDayFirst = 37,
    kYearNumber = 38,
    kYearMonthAbbrev = 52,
    kYearQuarterQ = 53,
};

// One call and the text it must give, with ST_OK and the whole field
// written.
struct Shown {
    int slot;
    double day;
    int width;
    std::string want;
};

// One validated call and the status it must give: a refused request writes
// nothing and leaves the output length as it was.
struct Checked {
    int slot;
    int width;
    int decimals;
    calfmt_status want;
};

// A kernel with calbasic bound and its routine table at hand.
class BasicModuleTest : public ::testing::Test {
protected:
    HostKernel kernel;
    Module module{testing::module_path("calbasic")};
    calfmt_routine_table *table = nullptr;

    void SetUp() override {
        module.bind(kernel);
        table = module.routine_table();
        ASSERT_NE(table, nullptr);
        kernel.reset_records();
    }

    calfmt_routine slot(int n) const { return table->slot[n - 1]; }

    Rendered call(int slot_number, double value, int32_t width, int32_t decimals = 0,
                  bool validate = false) const {
        Rendered r = testing::render(slot(slot_number), {value, width, decimals, validate});
        EXPECT_TRUE(r.guards_intact) << "slot " << slot_number << " wrote outside its field at width " << width;
        EXPECT_TRUE(r.request_intact) << "slot " << slot_number << " changed the request at width " << width;
        return r;
    }

    void expect_shown(std::span<const Shown> cases, bool validate) const {
        for (const Shown &c : cases) {
            const Rendered r = call(c.slot, c.day, c.width, 0, validate);
            EXPECT_EQ(r.field, c.want) << "slot " << c.slot << " day " << c.day << " width " << c.width;
            EXPECT_EQ(r.status, ST_OK) << "slot " << c.slot << " day " << c.day << " width " << c.width;
            EXPECT_EQ(r.output_length, c.width) << "slot " << c.slot << " day " << c.day << " width " << c.width;
        }
    }

    void expect_checked(std::span<const Checked> cases, double day) const {
        for (const Checked &c : cases) {
            const Rendered r = call(c.slot, day, c.width, c.decimals, true);
            const std::string what =
                "slot " + std::to_string(c.slot) + " width " + std::to_string(c.width) + " decimals " +
                std::to_string(c.decimals);
            EXPECT_EQ(r.status, c.want) << what;
            if (c.want == ST_OK) continue;
            EXPECT_EQ(r.output_length, Rendered::kUnwritten) << what;
            EXPECT_EQ(r.field, std::string(static_cast<std::size_t>(c.width > 0 ? c.width : 0), '~')) << what;
        }
    }

    // Every golden text at every width of each routine it holds for.
    template <class Family>
    void expect_family_goldens(const std::vector<SeparatedRoutine<Family>> &routines,
                               const std::vector<FamilyGolden<Family>> &goldens, int32_t decimals = 0) const {
        for (const FamilyGolden<Family> &g : goldens) {
            for (const SeparatedRoutine<Family> &routine : routines) {
                if (routine.family != g.family || (routine.separator != 0) != g.separated) continue;
                expect_every_width(routine.slot, g.day, with_separator(g.from_min_width, routine.separator), decimals);
            }
        }
    }

    // Every width of the slot, validated (expect_every_width below).
    void expect_every_width(int slot_number, double day, const std::vector<std::string> &from_min_width,
                            int32_t decimals = 0) const {
        test::expect_every_width(host::basic_slot(slot_number), from_min_width, [&](int32_t width) {
            return call(slot_number, day, width, decimals, true);
        });
    }
};

}  // namespace calfmt::test
