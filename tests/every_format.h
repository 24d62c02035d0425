// Every format of the catalog with its routine, from the three modules bound
// to one kernel. Every slot and format is expected to be there: a module that
// hands over no routine fails the test that asked for it.
#pragma once

#include <cstdio>
#include <iterator>
#include <string>

#include "core/format_catalog.h"
#include "tests/support.h"

namespace calfmt::test {

class EveryFormat {
public:
    explicit EveryFormat(HostKernel &kernel) {
        for (Module *m : {&basic_, &stamp_w_, &stamp_d_}) m->bind(kernel);
    }

    // The routine of format f, or null with `why_not` saying which module
    // handed over none.
    calfmt_routine routine(const host::FormatInfo &f, std::string &why_not) const {
        calfmt_routine fn = nullptr;
        if (f.slot > 0) {
            if (calfmt_routine_table *table = basic_.routine_table()) fn = table->slot[f.slot - 1];
        } else {
            const Module &m = f.module == "calstmpw" ? stamp_w_ : stamp_d_;
            if (auto *list = static_cast<calfmt_routine_list *>(m.call_entry(CALFMT_REQUEST_ROUTINES)))
                fn = list->routine[0];
        }
        if (fn == nullptr) {
            why_not = std::string(f.module) + " hands over no routine for " + std::string(f.name);
            return nullptr;
        }
        return fn;
    }

    const Module &module(std::string_view name) const {
        return name == "calbasic" ? basic_ : name == "calstmpw" ? stamp_w_ : stamp_d_;
    }

private:
    Module basic_{testing::module_path("calbasic")};
    Module stamp_w_{testing::module_path("calstmpw")};
    Module stamp_d_{testing::module_path("calstmpd")};
};

// A test run once for each format of the catalog, by its index: calbasic's
// slots, then DTWKDATX and DTDATE, with the three modules bound to its kernel
// and the format's routine at hand.
class EveryFormatTest : public ::testing::TestWithParam<std::size_t> {
protected:
    const host::FormatInfo &format() const { return host::kFormats[GetParam()]; }

    void SetUp() override {
        std::string why_not;
        routine = formats.routine(format(), why_not);
        ASSERT_NE(routine, nullptr) << why_not;
    }

    HostKernel kernel;
    EveryFormat formats{kernel};
    calfmt_routine routine = nullptr;
};

// Every index of the catalog, and test names such as "slot03_day_month_year_slash".
inline auto every_format_index() { return ::testing::Range<std::size_t>(0, std::size(host::kFormats)); }

inline std::string format_test_name(const ::testing::TestParamInfo<std::size_t> &info) {
    const host::FormatInfo &f = host::kFormats[info.param];
    char prefix[16] = "";
    if (f.slot > 0) std::snprintf(prefix, sizeof prefix, "slot%02d_", f.slot);
    return prefix + std::string(f.name);
}

}  // namespace calfmt::test
