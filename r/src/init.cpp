// The package's entry points, registered with R; the formatters are closed
// when the package's library is unloaded.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include "formatters.h"

extern "C" {
SEXP calfmt_r_format(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP calfmt_r_parse(SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP, SEXP);
SEXP calfmt_r_formats(SEXP);
SEXP calfmt_r_read_values(SEXP, SEXP, SEXP);

// Through void (*)(), the type any function pointer converts to and back.
#define CALL(name, arguments) {#name, reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)()>(&name)), arguments}

static const R_CallMethodDef calls[] = {
    CALL(calfmt_r_format, 8),
    CALL(calfmt_r_parse, 8),
    CALL(calfmt_r_formats, 1),
    CALL(calfmt_r_read_values, 3),
    {nullptr, nullptr, 0},
};

void R_init_calfmt(DllInfo *dll) {
    R_registerRoutines(dll, nullptr, calls, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

void R_unload_calfmt(DllInfo *) { calfmt_r::close_formatters(); }
}
