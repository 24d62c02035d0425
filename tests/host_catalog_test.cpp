// The installed C catalogue, <calfmt/formats.h>, holds what the host's own
// table holds, entry by entry: it is generated from it, and this keeps the
// generator honest.
#include <calfmt/formats.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "core/format_catalog.h"

namespace calfmt::test {
namespace {

TEST(HostCatalogTest, CHeaderMatchesTheHostTable) {
    ASSERT_EQ(CALFMT_FORMAT_COUNT, std::size(host::kFormats));
    for (std::size_t i = 0; i < std::size(host::kFormats); ++i) {
        const host::FormatInfo &want = host::kFormats[i];
        const calfmt_format_info &got = calfmt_formats[i];
        EXPECT_EQ(std::string_view(got.module), want.module) << i;
        EXPECT_EQ(got.slot, want.slot) << i;
        EXPECT_EQ(std::string_view(got.name), want.name) << i;
        EXPECT_EQ(got.min_width, want.min_width) << want.name;
        EXPECT_EQ(got.max_width, want.max_width) << want.name;
        EXPECT_EQ(got.max_decimals, want.max_decimals) << want.name;
        EXPECT_EQ(got.default_width, want.default_width) << want.name;
        EXPECT_EQ(got.unit == CALFMT_VALUE_SECONDS, want.unit == host::ValueUnit::seconds) << want.name;
    }
}

}  // namespace
}  // namespace calfmt::test
