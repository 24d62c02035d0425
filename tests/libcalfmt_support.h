// What the tests of libcalfmt's C API share: a formatter that closes itself,
// opened on the built modules, and a format's id by its name or slot.
#pragma once

#include <calfmt/libcalfmt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace calfmt::test {

struct Closer {
    void operator()(calfmt_formatter *f) const { calfmt_close(f); }
};
using Formatter = std::unique_ptr<calfmt_formatter, Closer>;

inline const char *module_dir() { return std::getenv("CALFMT_MODULES"); }

inline Formatter open(const char *locale = nullptr, const char *missing = nullptr) {
    const calfmt_options options{sizeof(calfmt_options), module_dir(), locale, missing, nullptr};
    calfmt_formatter *f = nullptr;
    EXPECT_EQ(calfmt_open(&options, &f), CALFMT_OK) << calfmt_last_error_message();
    return Formatter(f);
}

inline int id_of(const calfmt_formatter *f, const char *text) {
    int id = -1;
    EXPECT_EQ(calfmt_find_format(f, text, &id), CALFMT_OK) << text << ": " << calfmt_last_error_message();
    return id;
}

}  // namespace calfmt::test
