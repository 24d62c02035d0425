// What the timestamp module tests need: a host kernel, one single-format
// module bound to it, and its format routine as the module's routine list
// hands it over, called with a guarded field.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <vector>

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

// One call and the text and status it must give, the whole field written.
struct StampShown {
    double seconds;
    int width;
    std::string want;
    calfmt_status status = ST_OK;
};

// One validated request and the status it must give.
struct StampChecked {
    int width;
    int decimals;
    calfmt_status want;
};

// A test of one single-format module; a parameterised one names it in
// its parameter.
template <class Base = ::testing::Test>
class StampModuleTestOf : public Base {
protected:
    explicit StampModuleTestOf(const std::string &name) : module(testing::module_path(name)), name_(name) {}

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
        const Rendered r = testing::render(routine, {seconds, width, decimals, validate});
        const std::string what = "seconds " + std::to_string(seconds) + " width " + std::to_string(width);
        EXPECT_TRUE(r.guards_intact) << "wrote outside its field: " << what;
        EXPECT_TRUE(r.request_intact) << "changed the request: " << what;
        EXPECT_TRUE(same_bits(r.value_after, seconds)) << "left " << r.value_after << " in the value: " << what;
        return r;
    }

    // Every width of the module's format for `seconds` (expect_every_width).
    void expect_every_width(double seconds, const std::vector<std::string> &from_min_width) const {
        const host::FormatInfo *format = nullptr;
        for (const host::FormatInfo &f : host::kFormats) {
            if (f.module == name_) format = &f;
        }
        ASSERT_NE(format, nullptr) << name_ << " has no format in the catalogue";
        test::expect_every_width(*format, from_min_width, [&](int32_t width) { return call(seconds, width, 0, true); });
    }

    void expect_shown(std::span<const StampShown> cases, bool validate) const {
        for (const StampShown &c : cases) {
            const Rendered r = call(c.seconds, c.width, 0, validate);
            const std::string what = "seconds " + std::to_string(c.seconds) + " width " + std::to_string(c.width);
            EXPECT_EQ(r.field, c.want) << what;
            EXPECT_EQ(r.status, c.status) << what;
            EXPECT_EQ(r.output_length, c.width) << what;
        }
    }

    // Each case for a timestamp in range and for a missing one: a refused
    // request writes nothing, an accepted one is rendered (the missing one
    // by the host's writer).
    void expect_checked(std::span<const StampChecked> cases, double sample) {
        kernel.reset_records();
        std::size_t accepted = 0;
        for (const StampChecked &c : cases) {
            for (double seconds : {sample, kNaN}) {
                const Rendered r = call(seconds, c.width, c.decimals, true);
                const std::string what = "width " + std::to_string(c.width) + " decimals " + std::to_string(c.decimals);
                if (c.want == ST_OK) {
                    EXPECT_EQ(r.output_length, c.width) << what;
                    accepted += std::isnan(seconds) ? 1 : 0;
                    continue;
                }
                EXPECT_EQ(r.status, c.want) << what;
                EXPECT_EQ(r.field, std::string(static_cast<std::size_t>(c.width), '~')) << what;
                EXPECT_EQ(r.output_length, Rendered::kUnwritten) << what;
            }
        }
        EXPECT_EQ(kernel.missing_calls().size(), accepted) << "only the accepted requests reach the writer";
    }

private:
    std::string name_;
};

using StampModuleTest = StampModuleTestOf<>;

}  // namespace calfmt::test
