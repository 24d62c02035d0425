// Dates of the Japanese era calendar: era initial, era year, month and day.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

calfmt_status fmt_era_date(calfmt_request *request);

}  // namespace calfmt
