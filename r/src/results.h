// What the R functions hand back beside their values: how many values
// could not be shown or read, the first of them and why, as attributes the
// R code turns into a warning or an error (naming the value as R shows it).
#ifndef CALFMT_R_RESULTS_H
#define CALFMT_R_RESULTS_H

#include <Rinternals.h>

namespace calfmt_r {

struct Failures {
    double count = 0;
    R_xlen_t first = -1;
    const char *first_status = "";

    void add(R_xlen_t at, const char *status) {
        if (count++ == 0 || at < first) {
            first = at;
            first_status = status;
        }
    }
    // Sets "calfmt_failed" (count, 1-based position) and "calfmt_status" on
    // `result` when any value failed.
    void attach(SEXP result) const;
};

// The names, dim and dimnames of `from` put on `result` (shared, not copied).
void keep_shape(SEXP result, SEXP from);

// Text of `bytes` bytes as a CHARSXP marked UTF-8.
SEXP utf8_char(const char *text, size_t bytes);

}  // namespace calfmt_r

#endif
