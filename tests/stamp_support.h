// What the timestamp module tests need: a host kernel, one single-format
// module bound to it, and its format routine as the module's routine list
// hands it over, called with a guarded field.
#pragma once

#include <cstring>
#include <string>

#include "tests/support.h"

namespace calfmt::test {

inline constexpr double kSecondsPerDay = 86400;

// Seconds since the start of day 0 of a moment `second` seconds into `day`.
constexpr double seconds_of(double day, double second = 0) { return day * kSecondsPerDay + second; }

// The first second in range and the first one after it.
inline constexpr double kFirstSecond = -11928470400.0;
inline constexpr double kEndSecond = 569318630400.0;
static_assert(kFirstSecond == seconds_of(kFirstDay) && kEndSecond == seconds_of(kLastDay + 1));

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline double from_bits(uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

class StampModuleTest : public ::testing::Test {
protected:
    explicit StampModuleTest(const char *name) : module(host::module_path(name)) {}

    HostKernel kernel;
    Module module;
    calfmt_routine routine = nullptr;

    void SetUp() override {
        module.bind(kernel);
        const calfmt_routine_list *list = module.routine_list();
        ASSERT_NE(list, nullptr);
        routine = list->routine[0];
        ASSERT_NE(routine, nullptr);
        kernel.reset_records();
    }

    // Whatever the status, nothing outside the field is written and the
    // request and the value come back as the host passed them.
    Rendered call(double seconds, int32_t width, int32_t decimals = 0, bool validate = false) const {
        const Rendered r = host::render(routine, {seconds, width, decimals, validate});
        const std::string what = "seconds " + std::to_string(seconds) + " width " + std::to_string(width);
        EXPECT_TRUE(r.guards_intact) << "wrote outside its field: " << what;
        EXPECT_TRUE(r.request_intact) << "changed the request: " << what;
        EXPECT_TRUE(same_bits(r.value_after, seconds)) << "left " << r.value_after << " in the value: " << what;
        return r;
    }
};

}  // namespace calfmt::test
