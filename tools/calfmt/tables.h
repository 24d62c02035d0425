// The views for people and tools: the format list (text or JSON), one value
// in every format, and a format at every width. Each gives its text, to be
// written by the caller, and notes what it could not show.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/formats.h"
#include "lib/formatter.h"
#include "lib/values.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

struct View {
    Formatter &formatter;  // the routines, the names and the default widths they call for
};

// The fields a table could not show in full, grouped by why: a reason that
// 66 formats share is said once, not 66 times.
class Shortfalls {
public:
    void add(const std::string &reason, std::string_view format);
    bool empty() const { return reasons_.empty(); }
    // "reason (in fmt_a, fmt_b and 3 more); other reason (in DTDATE)"; a
    // reason that all `formats` share is given without them.
    std::string text(std::size_t formats) const;

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> reasons_;
};

// Each of `formats` (every format, or those -f names): slot, routine name, width and decimals bounds, default width
// and an example (7 March 2024, 12:30 for the timestamp formats). A format
// whose routine cannot be had is a shortfall; an example's status is not.
std::string list_text(View view, bool json, const std::vector<const FormatInfo *> &formats, Shortfalls &shortfalls);

// `text` in every format at its default width, as an aligned table; a field
// not shown in full there is a shortfall.
std::string all_text(View view, const std::string &text, InputKind kind, Shortfalls &shortfalls);

// `text` in each of `formats` at every width from its minimum to its
// maximum; a shortfall when even the maximum does not show it in full
// (narrower fields are cut by design).
std::string widths_text(View view, const std::vector<const FormatInfo *> &formats, const std::string &text,
                        InputKind kind, Shortfalls &shortfalls);

}  // namespace calfmt::cli
