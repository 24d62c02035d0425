// DTDATE: a timestamp in seconds as a two-digit day, the host's month
// abbreviation and the year, without separators (ddMMMyy at width 7).
#pragma once

#include <calfmt/calfmt.h>

#include "frame/format_lists.h"

namespace calfmt {

// Slot 1's layout at widths 5 to 9 only; decimals exactly 0.
inline constexpr FormatDefinition kDtdateFormat{"DTDATE", {5, 9, 0}, 7};

calfmt_status fmt_dtdate(calfmt_request *request);

}  // namespace calfmt
