// cf_parse's engine: a character vector read back in one format, in C++
// from R's strings to the days. Each string is handed to the library where
// R holds it (no copy) unless it must first become UTF-8.
#include <math.h>
#include <stdint.h>

#include <calfmt/libcalfmt.h>

#include <R.h>
#include <Rinternals.h>

#include "formatters.h"
#include "results.h"

namespace calfmt_r {
namespace {

constexpr double kDaysTo1970 = 3653;

// The string's bytes in UTF-8. R marks a string UTF-8, Latin-1, bytes or
// the session's own encoding; ASCII is the same in all of them, and bytes
// are given as they are (they read as no text of a format).
const char *utf8_of(SEXP s, size_t *length) {
    const char *text = CHAR(s);
    const size_t bytes = static_cast<size_t>(LENGTH(s));
    const cetype_t encoding = Rf_getCharCE(s);
    if (encoding != CE_UTF8 && encoding != CE_BYTES) {
        for (size_t k = 0; k < bytes; ++k) {
            if (static_cast<unsigned char>(text[k]) >= 0x80) {
                text = Rf_translateCharUTF8(s);
                *length = strlen(text);
                return text;
            }
        }
    }
    *length = bytes;
    return text;
}

}  // namespace
}  // namespace calfmt_r

using namespace calfmt_r;

// .Call("calfmt_r_parse", x, format, width, pivot, lenient, locale, threads):
// x a character vector; width an integer (0: each text at its own length
// where that is a width of the format, else the default); pivot an integer
// (0: 1950); lenient TRUE or FALSE. Gives days since 1970 (a double vector,
// NA where a text gives no day).
extern "C" SEXP calfmt_r_parse(SEXP x, SEXP format, SEXP width, SEXP pivot, SEXP lenient, SEXP locale,
                               SEXP threads) {
    Message message;
    SEXP out = R_NilValue;
    {
        const R_xlen_t n = XLENGTH(x);
        Chosen chosen;
        const calfmt_formatter *formatter = formatter_for(CHAR(STRING_ELT(locale, 0)), message);
        if (formatter &&
            choose(formatter, Rf_translateCharUTF8(STRING_ELT(format, 0)), INTEGER(width)[0], chosen, message)) {
            const char **texts = reinterpret_cast<const char **>(R_alloc(static_cast<size_t>(n), sizeof(char *)));
            size_t *lengths = reinterpret_cast<size_t *>(R_alloc(static_cast<size_t>(n), sizeof(size_t)));
            uint8_t *statuses = reinterpret_cast<uint8_t *>(R_alloc(static_cast<size_t>(n), 1));
            for (R_xlen_t i = 0; i < n; ++i) {
                const SEXP s = STRING_ELT(x, i);
                if (s == NA_STRING) {
                    texts[i] = nullptr;
                    lengths[i] = 0;
                } else {
                    texts[i] = utf8_of(s, &lengths[i]);
                }
            }
            calfmt_parse_settings settings{};
            settings.size = sizeof settings;
            settings.pivot = INTEGER(pivot)[0];
            settings.lenient = LOGICAL(lenient)[0] == TRUE;
            out = PROTECT(Rf_allocVector(REALSXP, n));
            double *days = REAL(out);
            size_t failed = 0;
            const calfmt_error error =
                calfmt_parse_texts(formatter, chosen.id, chosen.asked, texts, lengths, static_cast<size_t>(n),
                                   &settings, days, statuses, nullptr, INTEGER(threads)[0], &failed);
            if (error == CALFMT_OK || error == CALFMT_E_VALUES) {
                Failures failures;
                for (R_xlen_t i = 0; i < n; ++i) {
                    if (statuses[i] == CALFMT_PARSE_OK) {
                        days[i] -= kDaysTo1970;
                        continue;
                    }
                    days[i] = NA_REAL;
                    if (statuses[i] != CALFMT_PARSE_MISSING) failures.add(i, calfmt_parse_status_name(statuses[i]));
                }
                failures.attach(out);
            } else {
                message.set("%s (%s)", calfmt_last_error_message(), calfmt_error_name(error));
                out = R_NilValue;
            }
            UNPROTECT(1);
        }
    }
    if (out == R_NilValue) Rf_error("%s", message.text);
    return out;
}
