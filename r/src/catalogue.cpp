// cf_formats' engine: the catalogue of formats as the columns of a data
// frame, with each format's text for one moment as an example.
#include <calfmt/libcalfmt.h>

#include <R.h>
#include <Rinternals.h>

#include "formatters.h"
#include "results.h"

using namespace calfmt_r;

namespace {

// 2024-03-07 12:30:00: in days since 1960-01-01, and in seconds.
constexpr double kExampleDay = 23442;
// Noon plus 30 minutes adds 43200 + 1800 = 45000 seconds to the day's 23442 × 86400.
constexpr double kExampleSeconds = kExampleDay * 86400 + 12 * 3600 + 30 * 60;

}  // namespace

// .Call("calfmt_r_formats", locale): a list of columns (name, slot, module,
// unit, min_width, max_width, default_width, example), one row a format.
extern "C" SEXP calfmt_r_formats(SEXP locale) {
    Message message;
    // It stays R_NilValue when any step fails, and that is the only failure signal checked after
    // the block.
    SEXP out = R_NilValue;
    {
        // The formatter comes from the per-locale cache and is not closed here.
        const calfmt_formatter *formatter = formatter_for(CHAR(STRING_ELT(locale, 0)), message);
        if (formatter) {
            const int n = calfmt_format_count();
            const char *names[] = {"name", "slot", "module", "unit", "min_width", "max_width", "default_width",
                                   "example"};
            constexpr int columns = sizeof names / sizeof names[0];
            // The list and its names are protected; the eight columns need no PROTECT because
            // SET_VECTOR_ELT makes the protected list hold them.
            out = PROTECT(Rf_allocVector(VECSXP, columns));
            SEXP column_names = PROTECT(Rf_allocVector(STRSXP, columns));
            for (int c = 0; c < columns; ++c) SET_STRING_ELT(column_names, c, Rf_mkChar(names[c]));
            Rf_setAttrib(out, R_NamesSymbol, column_names);
            const SEXPTYPE types[] = {STRSXP, INTSXP, STRSXP, STRSXP, INTSXP, INTSXP, INTSXP, STRSXP};
            for (int c = 0; c < columns; ++c) SET_VECTOR_ELT(out, c, Rf_allocVector(types[c], n));
            for (int id = 0; id < n; ++id) {
                calfmt_format_info info;
                // On a refused entry the partly filled list is dropped and the loop stops, but
                // UNPROTECT(2) still runs, so the protect stack stays balanced before Rf_error.
                if (calfmt_format_info_of(formatter, id, &info) != CALFMT_OK) {
                    message.set("%s", calfmt_last_error_message());
                    out = R_NilValue;
                    break;
                }
                const bool days = info.unit == CALFMT_DAYS;
                SET_STRING_ELT(VECTOR_ELT(out, 0), id, Rf_mkChar(info.name));
                // A slot of 0 means the format has no slot number, which R shows as NA.
                INTEGER(VECTOR_ELT(out, 1))[id] = info.slot != 0 ? info.slot : NA_INTEGER;
                SET_STRING_ELT(VECTOR_ELT(out, 2), id, Rf_mkChar(info.module));
                SET_STRING_ELT(VECTOR_ELT(out, 3), id, Rf_mkChar(days ? "days" : "seconds"));
                INTEGER(VECTOR_ELT(out, 4))[id] = info.min_width;
                INTEGER(VECTOR_ELT(out, 5))[id] = info.max_width;
                INTEGER(VECTOR_ELT(out, 6))[id] = info.default_width;
                // The example at the default width, blanks in front dropped.
                const size_t size = calfmt_field_bytes(formatter, info.default_width);
                // R_alloc memory is freed by R when the .Call returns, so nothing here frees it.
                char *field = R_alloc(size, 1);
                size_t length = 0;
                uint32_t status = 0;
                // Width 0 asks for the default width; day formats get the day count and all others
                // get the seconds.
                const calfmt_error error = calfmt_render(formatter, id, 0, days ? kExampleDay : kExampleSeconds,
                                                         field, size, &length, &status);
                size_t begin = 0;
                while (begin < length && field[begin] == ' ') ++begin;
                SET_STRING_ELT(VECTOR_ELT(out, 7), id,
                               error == CALFMT_OK ? utf8_char(field + begin, length - begin) : NA_STRING);
            }
            UNPROTECT(2);
        }
    }
    if (out == R_NilValue) Rf_error("%s", message.text);
    return out;
}
