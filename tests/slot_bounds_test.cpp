// Every slot's width and decimals bounds, from the host's catalog of formats:
// refused with the right status and nothing written when the request asks for
// validation, never refused when it does not.
#include <algorithm>
#include <string>
#include <vector>

#include "core/format_catalog.h"
#include "tests/support.h"

namespace calfmt::test {
namespace {

using host::FormatInfo;

// True for the four statuses that report a width or decimals bound. Any other status, ST_OK or one
// that comes from rendering the value, counts here as no refusal.
bool is_bound_status(calfmt_status status) {
    return status == ST_WIDTH_TOO_SMALL || status == ST_WIDTH_TOO_LARGE ||
           status == ST_DECIMALS_TOO_SMALL || status == ST_DECIMALS_TOO_LARGE;
}

// One request at a bound of a format or one past it, with the status it must get when validated.
struct Probe {
    const char *what;
    int32_t width;
    int32_t decimals;
    calfmt_status validated;  // ST_OK: accepted (the routine renders)
};

// Widths are probed one below, at, and one past each end. Decimals are probed at max_decimals, one
// past it and at -1, each paired with an in-range width so only the decimals can be at fault. A
// format with min_width 5 and max_width 9 is probed at widths 4, 5, 9 and 10.
std::vector<Probe> probes(const FormatInfo &f) {
    return {
        {"minimum - 1", f.min_width - 1, 0, ST_WIDTH_TOO_SMALL},
        {"minimum", f.min_width, 0, ST_OK},
        {"maximum", f.max_width, 0, ST_OK},
        {"maximum + 1", f.max_width + 1, 0, ST_WIDTH_TOO_LARGE},
        {"decimals maximum", f.min_width, f.max_decimals, ST_OK},
        {"decimals maximum + 1", f.min_width, f.max_decimals + 1, ST_DECIMALS_TOO_LARGE},
        {"decimals -1", f.max_width, -1, ST_DECIMALS_TOO_SMALL},
        // Both wrong: the width is tested first.
        {"width too large, decimals -1", f.max_width + 1, -1, ST_WIDTH_TOO_LARGE},
    };
}

using SlotBoundsTest = BasicModuleTest;

TEST_F(SlotBoundsTest, EverySlotEnforcesItsBoundsOnlyWhenAsked) {
    for (const FormatInfo &f : host::basic_formats()) {
        for (const Probe &p : probes(f)) {
            const std::string where = "slot " + std::to_string(f.slot) + " (" + std::string(f.name) +
                                      ") " + p.what;
            const Rendered checked = call(f.slot, k7Mar2024, p.width, p.decimals, true);
            if (p.validated == ST_OK) {
                EXPECT_FALSE(is_bound_status(checked.status)) << where << ": " << host::status_name(checked.status);
                EXPECT_EQ(checked.output_length, p.width) << where;
            } else {
                EXPECT_EQ(host::status_name(checked.status), host::status_name(p.validated)) << where;
                // std::max clamps a negative probe width to 0, so a minimum width of 0, probed at
                // -1, expects an empty string and not a huge size_t length.
                EXPECT_EQ(checked.field, std::string(static_cast<size_t>(std::max(p.width, 0)), '~'))
                    << where << ": a refused request leaves the field alone";
                EXPECT_EQ(checked.output_length, Rendered::kUnwritten) << where;
            }
            // Without validation, the same out-of-bound request must not be refused on a bound.
            // Its status is otherwise unchecked, so the routine may still report something else.
            const Rendered unchecked = call(f.slot, k7Mar2024, p.width, p.decimals, false);
            EXPECT_FALSE(is_bound_status(unchecked.status)) << where << " without validation";
        }
    }
}

}  // namespace
}  // namespace calfmt::test
