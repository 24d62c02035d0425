// Dates with the month as the host's three-character abbreviation. Shared by
// calbasic (slots 1 and 29) and the DTDATE module.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

// Month abbreviation and year: MMMyy (5), _MMMyy (6), MMMyyyy (7).
calfmt_status fmt_month_abbrev_year(calfmt_request *request);

// Two-digit day in front of it: ddMMM (5) up to dd-MMM-yyyy (11).
calfmt_status fmt_day_month_abbrev_year(calfmt_request *request);

}  // namespace calfmt
