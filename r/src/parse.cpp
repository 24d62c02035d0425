// cf_parse's engine: a character vector read back in one format, in C++
// from R's strings to the days. Each string is handed to the library where
// R holds it (no copy) unless it must first become UTF-8.
#include <math.h>
#include <stdint.h>
#include <string.h>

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

// The distinct strings of x and, for each element, its string's place among
// them (kNone for NA). R keeps one CHARSXP per distinct text (its global
// string cache), so equal texts are equal pointers. Gives up (false) past
// `limit` distinct strings: then reading each text costs less than sorting
// them out.
constexpr uint32_t kNone = UINT32_MAX;

bool distinct_strings(SEXP x, R_xlen_t n, size_t limit, SEXP *strings, size_t *distinct, uint32_t *place) {
    size_t capacity = 1024;
    while (capacity < 2 * limit) capacity *= 2;
    SEXP *keys = reinterpret_cast<SEXP *>(R_alloc(capacity, sizeof(SEXP)));
    uint32_t *values = reinterpret_cast<uint32_t *>(R_alloc(capacity, sizeof(uint32_t)));
    memset(keys, 0, capacity * sizeof(SEXP));
    const size_t mask = capacity - 1;
    size_t count = 0;
    for (R_xlen_t i = 0; i < n; ++i) {
        const SEXP s = STRING_ELT(x, i);
        if (s == NA_STRING) {
            place[i] = kNone;
            continue;
        }
        size_t h = static_cast<size_t>((reinterpret_cast<uintptr_t>(s) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
        while (keys[h] != nullptr && keys[h] != s) h = (h + 1) & mask;
        if (keys[h] == nullptr) {
            if (count == limit) return false;
            keys[h] = s;
            values[h] = static_cast<uint32_t>(count);
            strings[count++] = s;
        }
        place[i] = values[h];
    }
    *distinct = count;
    return true;
}

struct Reading {
    const calfmt_formatter *formatter;
    int format;
    int32_t width;
    calfmt_parse_settings settings;
    int threads;
};

// Reads `count` strings (null: NA) into days since 1960 and statuses;
// false with the library's message when it refused the call itself.
bool read_strings(const Reading &reading, const SEXP *strings, size_t count, double *days, uint8_t *statuses,
                  Message &message) {
    const char **texts = reinterpret_cast<const char **>(R_alloc(count + 1, sizeof(char *)));
    size_t *lengths = reinterpret_cast<size_t *>(R_alloc(count + 1, sizeof(size_t)));
    for (size_t k = 0; k < count; ++k) {
        if (strings[k] == NA_STRING) {
            texts[k] = nullptr;
            lengths[k] = 0;
        } else {
            texts[k] = utf8_of(strings[k], &lengths[k]);
        }
    }
    size_t failed = 0;
    const calfmt_error error = calfmt_parse_texts(reading.formatter, reading.format, reading.width, texts, lengths,
                                                  count, &reading.settings, days, statuses, nullptr,
                                                  reading.threads, &failed);
    if (error == CALFMT_OK || error == CALFMT_E_VALUES) return true;
    message.set("%s (%s)", calfmt_last_error_message(), calfmt_error_name(error));
    return false;
}

// One element's day (days since 1970) from its text's outcome.
double day_of(double day, uint8_t status, R_xlen_t i, Failures &failures) {
    if (status == CALFMT_PARSE_OK) return day - kDaysTo1970;
    if (status != CALFMT_PARSE_MISSING) failures.add(i, calfmt_parse_status_name(status));
    return NA_REAL;
}

}  // namespace
}  // namespace calfmt_r

using namespace calfmt_r;

// .Call("calfmt_r_parse", x, format, width, pivot, lenient, locale, threads, shape):
// x a character vector; width an integer (0: each text at its own length
// where that is a width of the format, else the default); pivot an integer
// (0: 1950); lenient TRUE or FALSE; shape as for calfmt_r_format. Gives a
// Date vector (NA where a text gives no day).
extern "C" SEXP calfmt_r_parse(SEXP x, SEXP format, SEXP width, SEXP pivot, SEXP lenient, SEXP locale,
                               SEXP threads, SEXP shape) {
    Message message;
    SEXP out = R_NilValue;
    {
        const R_xlen_t n = XLENGTH(x);
        Chosen chosen;
        Reading reading{};
        reading.formatter = formatter_for(CHAR(STRING_ELT(locale, 0)), message);
        if (reading.formatter &&
            choose(reading.formatter, Rf_translateCharUTF8(STRING_ELT(format, 0)), INTEGER(width)[0], chosen,
                   message)) {
            reading.format = chosen.id;
            reading.width = chosen.asked;
            reading.settings.size = sizeof reading.settings;
            reading.settings.pivot = INTEGER(pivot)[0];
            reading.settings.lenient = LOGICAL(lenient)[0] == TRUE;
            reading.threads = INTEGER(threads)[0];
            out = PROTECT(Rf_allocVector(REALSXP, n));
            double *days = REAL(out);
            Failures failures;
            const size_t size = static_cast<size_t>(n);
            // A column of dates repeats its texts: read each distinct one once.
            uint32_t *place = reinterpret_cast<uint32_t *>(R_alloc(size + 1, sizeof(uint32_t)));
            SEXP *strings = reinterpret_cast<SEXP *>(R_alloc(size + 1, sizeof(SEXP)));
            size_t distinct = 0;
            bool read = false;
            if (n >= 4096 && distinct_strings(x, n, size / 4, strings, &distinct, place)) {
                double *found = reinterpret_cast<double *>(R_alloc(distinct + 1, sizeof(double)));
                uint8_t *statuses = reinterpret_cast<uint8_t *>(R_alloc(distinct + 1, 1));
                read = read_strings(reading, strings, distinct, found, statuses, message);
                for (R_xlen_t i = 0; read && i < n; ++i)
                    days[i] = place[i] == kNone ? NA_REAL : day_of(found[place[i]], statuses[place[i]], i, failures);
            } else {
                for (R_xlen_t i = 0; i < n; ++i) strings[i] = STRING_ELT(x, i);
                uint8_t *statuses = reinterpret_cast<uint8_t *>(R_alloc(size + 1, 1));
                read = read_strings(reading, strings, size, days, statuses, message);
                for (R_xlen_t i = 0; read && i < n; ++i) days[i] = day_of(days[i], statuses[i], i, failures);
            }
            if (read) {
                failures.attach(out);
                keep_shape(out, shape);
                Rf_setAttrib(out, R_ClassSymbol, Rf_mkString("Date"));
            } else {
                out = R_NilValue;
            }
            UNPROTECT(1);
        }
    }
    if (out == R_NilValue) Rf_error("%s", message.text);
    return out;
}
