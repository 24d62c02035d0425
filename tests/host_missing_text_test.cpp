// The production host's missing-value writer: the host's missing text at the
// right end of the field, blanks before it, cut to the field's width when
// longer; what calfmt --missing hands to the modules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/format_catalog.h"
#include "host/host.h"
#include "host/loader.h"
#include "testing/module_path.h"
#include "testing/guarded_render.h"
#include "tests/support.h"

namespace calfmt::test {
namespace {

struct MissingCase {
    const char *name;
    bool set;          // false: the host's own default
    const char *text;
    int32_t width;
    const char *shown;
};

constexpr MissingCase kCases[] = {
    {"default_dot", false, "", 10, "         ."},
    {"word", true, "n/a", 10, "       n/a"},
    {"empty_is_blanks", true, "", 10, "          "},
    {"exactly_the_width", true, "0000-00-00", 10, "0000-00-00"},
    {"longer_is_cut_to_its_start", true, "not available", 10, "not availa"},
    {"one_position", true, "NULL", 1, "N"},
};

void PrintTo(const MissingCase &c, std::ostream *out) { *out << c.name; }

class HostMissingTextTest : public ::testing::TestWithParam<MissingCase> {};

// Through a calbasic slot and the single-format DTDATE, both of which hand a
// missing value to the writer.
TEST_P(HostMissingTextTest, ShownRightJustifiedAndCut) {
    const MissingCase &c = GetParam();
    host::Host host;
    if (c.set) host.set_missing_text(c.text);
    Module basic(testing::module_path("calbasic"));
    basic.bind(host);
    const calfmt_routine_table *table = basic.routine_table();
    ASSERT_NE(table, nullptr);
    Module stamp(testing::module_path("calstmpd"));
    stamp.bind(host);
    const calfmt_routine_list *list = stamp.routine_list();
    ASSERT_NE(list, nullptr);
    for (calfmt_routine routine : {table->slot[3 - 1], table->slot[2 - 1], list->routine[0]}) {
        const testing::Rendered r = testing::render(routine, {kNaN, c.width, 0, false});
        EXPECT_EQ(r.status, ST_OK);
        EXPECT_EQ(r.field, c.shown);
        EXPECT_EQ(r.output_length, c.width);
        EXPECT_TRUE(r.guards_intact);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostMissingTextTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HostMissingText, KeptUntilSetAgain) {
    host::Host host;
    EXPECT_EQ(host.missing_text(), ".");
    host.set_missing_text("-");
    EXPECT_EQ(host.missing_text(), "-");
    host.set_missing_text("");
    EXPECT_EQ(host.missing_text(), "");
}

}  // namespace
}  // namespace calfmt::test
