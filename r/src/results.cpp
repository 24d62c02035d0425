/*
 * Puts on an R result the failure count, the 1-based first position and its status from Failures,
 * and copies names, dim and dimnames from another object, for the R code to turn into a warning or
 * an error.
 */
#include "results.h"

namespace calfmt_r {

void Failures::attach(SEXP result) const {
    if (count == 0) return;
    // Protected because installing the symbols and making the status string can allocate before it
    // is attached.
    SEXP failed = PROTECT(Rf_allocVector(REALSXP, 2));
    REAL(failed)[0] = count;
    REAL(failed)[1] = static_cast<double>(first) + 1;
    Rf_setAttrib(result, Rf_install("calfmt_failed"), failed);
    Rf_setAttrib(result, Rf_install("calfmt_status"), Rf_mkString(first_status));
    UNPROTECT(1);
}

void keep_shape(SEXP result, SEXP from) {
    SEXP names = Rf_getAttrib(from, R_NamesSymbol);
    if (names != R_NilValue) Rf_setAttrib(result, R_NamesSymbol, names);
    SEXP dim = Rf_getAttrib(from, R_DimSymbol);
    if (dim != R_NilValue) {
        Rf_setAttrib(result, R_DimSymbol, dim);
        Rf_setAttrib(result, R_DimNamesSymbol, Rf_getAttrib(from, R_DimNamesSymbol));
    }
}

SEXP utf8_char(const char *text, size_t bytes) {
    return Rf_mkCharLenCE(text, static_cast<int>(bytes), CE_UTF8);
}

}  // namespace calfmt_r
