// Texts cf_format is given instead of values: ISO dates and date-times (or
// numbers), read as the calfmt tool reads them, into the format's unit.
#include <math.h>

#include <calfmt/libcalfmt.h>

#include <R.h>
#include <Rinternals.h>

#include "formatters.h"
#include "results.h"

using namespace calfmt_r;

// .Call("calfmt_r_read_values", x, format, locale): a double vector of
// values in the format's unit, NA for a missing text ("", ".", NA) and for
// a text that is no value (counted as a failure).
extern "C" SEXP calfmt_r_read_values(SEXP x, SEXP format, SEXP locale) {
    Message message;
    SEXP out = R_NilValue;
    {
        Chosen chosen;
        const calfmt_formatter *formatter = formatter_for(CHAR(STRING_ELT(locale, 0)), message);
        if (formatter && choose(formatter, Rf_translateCharUTF8(STRING_ELT(format, 0)), 0, chosen, message)) {
            const R_xlen_t n = XLENGTH(x);
            out = PROTECT(Rf_allocVector(REALSXP, n));
            double *values = REAL(out);
            Failures failures;
            for (R_xlen_t i = 0; i < n; ++i) {
                const SEXP s = STRING_ELT(x, i);
                values[i] = NA_REAL;
                if (s == NA_STRING) continue;
                double value = 0;
                const char *text = CHAR(s);
                if (calfmt_read_value(text, static_cast<size_t>(LENGTH(s)), chosen.info.unit, &value) != CALFMT_OK)
                    failures.add(i, "not a date, date-time or number");
                else if (!isnan(value))
                    values[i] = value;
            }
            failures.attach(out);
            UNPROTECT(1);
        }
    }
    if (out == R_NilValue) Rf_error("%s", message.text);
    return out;
}
