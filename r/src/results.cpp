#include "results.h"

namespace calfmt_r {

void Failures::attach(SEXP result) const {
    if (count == 0) return;
    SEXP failed = PROTECT(Rf_allocVector(REALSXP, 2));
    REAL(failed)[0] = count;
    REAL(failed)[1] = static_cast<double>(first) + 1;
    Rf_setAttrib(result, Rf_install("calfmt_failed"), failed);
    Rf_setAttrib(result, Rf_install("calfmt_status"), Rf_mkString(first_status));
    UNPROTECT(1);
}

SEXP utf8_char(const char *text, size_t bytes) {
    return Rf_mkCharLenCE(text, static_cast<int>(bytes), CE_UTF8);
}

}  // namespace calfmt_r
