// Year, month and day of a day value, through the host's calendar services.
// Shared by calbasic and both timestamp modules.
#pragma once

namespace calfmt {

// 1 when all three parts were produced, -1 otherwise (missing value, missing
// ordinal date, or a missing part). The parts are NaN when not produced.
int fmt_split_date(double *year, double *month, double *day, double value);

}  // namespace calfmt
