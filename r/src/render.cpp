// cf_format's engine: a vector of values rendered in one format, in C++
// from the R vector to the character vector.
//
// Values are read as R holds them (doubles or integers, R's NA as a missing
// value) and turned into the unit of the format: days since 1960-01-01 for
// the date formats, seconds since its midnight for the timestamp formats.
// A column of whole days (Dates, mostly) renders each distinct day once and
// shares its CHARSXP among the values that show it: a million dates of two
// centuries hold some 73,000 days, and making R strings costs more than
// rendering them.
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

// 1970-01-01, R's origin, from 1960-01-01: 3653 days.
constexpr double kDaysTo1970 = 3653;
constexpr double kSecondsPerDay = 86400;
// Values rendered per call of the column loop: their fields stay in the
// caches until they become R strings.
constexpr size_t kBlock = 1 << 15;

// What the R vector holds: plain numbers already in the format's unit,
// Dates (days since 1970, a fraction of a day is still that day) or the
// wall-clock seconds of date-times since 1970 in their time zone.
enum class Kind { numbers = 0, dates = 1, wall_seconds = 2 };

// The values of x in the format's unit, a NaN for a missing one, read
// where R holds them (no copy: fresh memory costs more than the reading).
struct Source {
    const double *real;  // x's doubles, or null
    const int *integer;  // x's integers, or null
    Kind kind;
    bool days;  // the format counts days, not seconds

    Source(SEXP x, Kind k, calfmt_unit unit)
        : real(TYPEOF(x) == REALSXP ? REAL(x) : nullptr), integer(real ? nullptr : INTEGER(x)), kind(k),
          days(unit == CALFMT_DAYS) {}

    double value(R_xlen_t i) const {
        double v = real ? real[i] : integer[i] == NA_INTEGER ? NA_REAL : static_cast<double>(integer[i]);
        switch (kind) {
            case Kind::numbers: break;
            case Kind::dates: v = floor(v) + kDaysTo1970; return days ? v : v * kSecondsPerDay;
            case Kind::wall_seconds:
                return days ? floor(v / kSecondsPerDay) + kDaysTo1970 : v + kDaysTo1970 * kSecondsPerDay;
        }
        return v;
    }
};

struct Job {
    const calfmt_formatter *formatter;
    Chosen chosen;
    size_t stride;  // bytes a field may take
    int threads;
    bool trim;
    const char *error = nullptr;  // the library's message when a call failed
};

// The field's text: its `width` characters (UTF-8, so a name beyond ASCII
// takes more bytes than characters), blanks around it dropped with `trim`.
SEXP field_text(const Job &job, const char *field) {
    const size_t width = static_cast<size_t>(job.chosen.width);
    size_t bytes = width;
    if (job.stride != width) {
        size_t characters = 0;
        bytes = 0;
        while (bytes < job.stride) {
            const unsigned char c = static_cast<unsigned char>(field[bytes]);
            if ((c & 0xC0) != 0x80 && characters++ == width) break;
            ++bytes;
        }
    }
    size_t begin = 0;
    if (job.trim) {
        while (begin < bytes && field[begin] == ' ') ++begin;
        while (bytes > begin && field[bytes - 1] == ' ') --bytes;
    }
    return utf8_char(field + begin, bytes - begin);
}

// Renders values[0 .. n) into `fields`; false when the library refused the
// call itself (not a value).
bool render_block(Job &job, const double *values, size_t n, char *fields, uint32_t *statuses) {
    size_t failed = 0;
    const calfmt_error error = calfmt_render_column(job.formatter, job.chosen.id, job.chosen.width, values, n, fields,
                                                    job.stride, statuses, job.threads, &failed);
    if (error == CALFMT_OK || error == CALFMT_E_VALUES) return true;
    job.error = calfmt_last_error_message();
    return false;
}

const char *status_name(uint32_t status) { return calfmt_status_name(status); }

// Every value rendered, a block at a time.
bool render_each(Job &job, const Source &source, R_xlen_t n, SEXP out, Failures &failures) {
    const size_t block = kBlock * static_cast<size_t>(job.threads);
    double *v = reinterpret_cast<double *>(R_alloc(block, sizeof(double)));
    uint32_t *statuses = reinterpret_cast<uint32_t *>(R_alloc(block, sizeof(uint32_t)));
    char *fields = R_alloc(block * job.stride, 1);
    for (R_xlen_t start = 0; start < n; start += static_cast<R_xlen_t>(block)) {
        const size_t count = static_cast<size_t>(n - start) < block ? static_cast<size_t>(n - start) : block;
        for (size_t k = 0; k < count; ++k) v[k] = source.value(start + static_cast<R_xlen_t>(k));
        if (!render_block(job, v, count, fields, statuses)) return false;
        for (size_t k = 0; k < count; ++k) {
            const R_xlen_t i = start + static_cast<R_xlen_t>(k);
            if (isnan(v[k])) {
                SET_STRING_ELT(out, i, NA_STRING);
            } else if (isinf(v[k]) || statuses[k] != 0) {
                // An infinity is named as such: it is no day at all, not
                // merely one out of the calendar's range.
                SET_STRING_ELT(out, i, NA_STRING);
                failures.add(i, isinf(v[k]) ? "not a finite value" : status_name(statuses[k]));
            } else {
                SET_STRING_ELT(out, i, field_text(job, fields + k * job.stride));
            }
        }
    }
    return true;
}

// The span of whole days the values fall in, when every value is a whole
// day (or missing) and the span is small beside the vector: then each day
// renders once.
bool whole_days(const Source &source, R_xlen_t n, double *low, size_t *span) {
    if (!source.days || n < 1024) return false;
    double lo = INFINITY, hi = -INFINITY;
    for (R_xlen_t i = 0; i < n; ++i) {
        const double v = source.value(i);
        if (isnan(v)) continue;
        if (!(fabs(v) < 2147483647.0) || v != floor(v)) return false;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    if (lo > hi) return false;  // all missing: the plain way is as quick
    const double width = hi - lo + 1;
    if (width > 4.0 * static_cast<double>(n)) return false;
    *low = lo;
    *span = static_cast<size_t>(width);
    return true;
}

bool render_distinct(Job &job, const Source &source, R_xlen_t n, double low, size_t span, SEXP out,
                     Failures &failures) {
    // slot[day - low]: 1 + the day's place among the distinct days, or 0.
    uint32_t *slot = reinterpret_cast<uint32_t *>(R_alloc(span, sizeof(uint32_t)));
    memset(slot, 0, span * sizeof(uint32_t));
    const size_t most = static_cast<size_t>(n) < span ? static_cast<size_t>(n) : span;
    double *days = reinterpret_cast<double *>(R_alloc(most, sizeof(double)));
    size_t distinct = 0;
    for (R_xlen_t i = 0; i < n; ++i) {
        const double v = source.value(i);
        if (isnan(v)) continue;
        uint32_t &s = slot[static_cast<size_t>(v - low)];
        if (s == 0) {
            days[distinct] = v;
            s = static_cast<uint32_t>(++distinct);
        }
    }
    // Each distinct day's text, or null where it cannot be shown; `kept`
    // holds them from R's garbage collector until they are in `out`.
    SEXP kept = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(distinct)));
    SEXP *texts = reinterpret_cast<SEXP *>(R_alloc(distinct + 1, sizeof(SEXP)));
    uint32_t *statuses = reinterpret_cast<uint32_t *>(R_alloc(distinct + 1, sizeof(uint32_t)));
    const size_t block = kBlock * static_cast<size_t>(job.threads);
    char *fields = R_alloc(block * job.stride, 1);
    for (size_t start = 0; start < distinct; start += block) {
        const size_t count = distinct - start < block ? distinct - start : block;
        if (!render_block(job, days + start, count, fields, statuses + start)) {
            UNPROTECT(1);
            return false;
        }
        for (size_t k = 0; k < count; ++k) {
            SEXP text = R_NilValue;
            if (statuses[start + k] == 0) {
                text = field_text(job, fields + k * job.stride);
                SET_VECTOR_ELT(kept, static_cast<R_xlen_t>(start + k), text);
            }
            texts[start + k] = text;
        }
    }
    for (R_xlen_t i = 0; i < n; ++i) {
        const double v = source.value(i);
        if (isnan(v)) {
            SET_STRING_ELT(out, i, NA_STRING);
            continue;
        }
        const uint32_t s = slot[static_cast<size_t>(v - low)] - 1;
        if (texts[s] == R_NilValue) {
            SET_STRING_ELT(out, i, NA_STRING);
            failures.add(i, status_name(statuses[s]));
        } else {
            SET_STRING_ELT(out, i, texts[s]);
        }
    }
    UNPROTECT(1);
    return true;
}

}  // namespace
}  // namespace calfmt_r

using namespace calfmt_r;

// .Call("calfmt_r_format", x, kind, format, width, locale, threads, trim, shape):
// x a double or integer vector (its class aside); kind 0 numbers, 1 Dates,
// 2 wall-clock seconds; format one text; width an integer (0: the default);
// locale one text ("": English); threads from 1; trim TRUE or FALSE; shape
// the vector whose names, dim and dimnames the result takes. The R code has
// checked the types.
extern "C" SEXP calfmt_r_format(SEXP x, SEXP kind, SEXP format, SEXP width, SEXP locale, SEXP threads,
                                SEXP trim, SEXP shape) {
    Message message;
    SEXP out = R_NilValue;
    {
        const R_xlen_t n = XLENGTH(x);
        Job job{};
        job.formatter = formatter_for(CHAR(STRING_ELT(locale, 0)), message);
        if (job.formatter && choose(job.formatter, Rf_translateCharUTF8(STRING_ELT(format, 0)), INTEGER(width)[0],
                                    job.chosen, message)) {
            const Source source(x, static_cast<Kind>(INTEGER(kind)[0]), job.chosen.info.unit);
            job.stride = calfmt_field_bytes(job.formatter, job.chosen.width);
            job.threads = INTEGER(threads)[0];
            job.trim = LOGICAL(trim)[0] == TRUE;
            out = PROTECT(Rf_allocVector(STRSXP, n));
            Failures failures;
            double low = 0;
            size_t span = 0;
            const bool done = whole_days(source, n, &low, &span)
                                  ? render_distinct(job, source, n, low, span, out, failures)
                                  : render_each(job, source, n, out, failures);
            if (done) {
                failures.attach(out);
                keep_shape(out, shape);
            } else {
                message.set("%s", job.error);
                out = R_NilValue;
            }
            UNPROTECT(1);
        }
    }
    if (out == R_NilValue) Rf_error("%s", message.text);
    return out;
}
