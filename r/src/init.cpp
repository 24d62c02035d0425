// The package's entry points, registered with R; the formatters are closed
// when the package's library is unloaded.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "formatters.h"

extern "C" {
SEXP calfmt_r_format(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP calfmt_r_parse(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP calfmt_r_formats(SEXP);
SEXP calfmt_r_read_values(SEXP, SEXP, SEXP);

static const R_CallMethodDef calls[] = {
    {"calfmt_r_format", reinterpret_cast<DL_FUNC>(&calfmt_r_format), 7},
    {"calfmt_r_parse", reinterpret_cast<DL_FUNC>(&calfmt_r_parse), 7},
    {"calfmt_r_formats", reinterpret_cast<DL_FUNC>(&calfmt_r_formats), 1},
    {"calfmt_r_read_values", reinterpret_cast<DL_FUNC>(&calfmt_r_read_values), 3},
    {nullptr, nullptr, 0},
};

void R_init_calfmt(DllInfo *dll) {
    R_registerRoutines(dll, nullptr, calls, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

void R_unload_calfmt(DllInfo *) { calfmt_r::close_formatters(); }
}
