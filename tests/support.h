// What every module test needs: a host kernel, the module bound to it, and
// calls through the routine table with a guarded field.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "testing/host_kernel.h"
#include "host/loader.h"
#include "testing/module_path.h"
#include "testing/guarded_render.h"

namespace calfmt::test {

using host::HostKernel;
using host::Module;
using host::RenderCall;
using host::Rendered;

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

// A kernel with calbasic bound and its routine table at hand.
class BasicModuleTest : public ::testing::Test {
protected:
    HostKernel kernel;
    Module module{host::module_path("calbasic")};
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
        Rendered r = host::render(slot(slot_number), {value, width, decimals, validate});
        EXPECT_TRUE(r.guards_intact) << "slot " << slot_number << " wrote outside its field at width " << width;
        EXPECT_TRUE(r.request_intact) << "slot " << slot_number << " changed the request at width " << width;
        return r;
    }
};

}  // namespace calfmt::test
