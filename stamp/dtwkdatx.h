// DTWKDATX: a timestamp in seconds as a weekday date in words with the day
// before the month ("Thursday, 25 September 2003"), names shortened as the
// field narrows; the month name, day and year texts come from the host.
#pragma once

#include <calfmt/calfmt.h>

#include "frame/format_lists.h"

namespace calfmt {

// The day-first weekday date at widths 3 to 37; decimals exactly 0.
inline constexpr FormatDefinition kDtwkdatxFormat{"DTWKDATX", {3, 37, 0}, 29};

calfmt_status fmt_dtwkdatx(calfmt_request *request);

}  // namespace calfmt
