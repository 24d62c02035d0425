// cf_format's engine: a vector of values rendered in one format, in C++
// from the R vector to the character vector.
//
// Values are read as R holds them (doubles or integers, R's NA as a missing
// value) and turned into the unit of the format: days since 1960-01-01 for
// the date formats, seconds since its midnight for the timestamp formats.
// A column of whole days (Dates, mostly) renders each distinct day once and
// shares its CHARSXP among the values that show it: a million dates of two
// centuries hold some 73,000 days, and making R strings costs more than
// rendering them. Putting the shared strings into the result is then most
// of the time left (fill_shared).
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <calfmt/libcalfmt.h>

#include <R.h>
#include <Rinternals.h>
#include <Rversion.h>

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

// floor(v) without a call into libm (R's compiler flags leave floor() a
// function call on x86-64, and it runs once or twice per value): the whole
// part through a 64-bit integer, one less below zero when that rounded up.
// NaN, the infinities and numbers too large for a fraction are their own floor.
inline double whole_part(double v) {
    if (!(fabs(v) < 4503599627370496.0)) return v;  // 2^52
    const double t = static_cast<double>(static_cast<int64_t>(v));
    return t > v ? t - 1 : t;
}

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
            case Kind::dates: v = whole_part(v) + kDaysTo1970; return days ? v : v * kSecondsPerDay;
            case Kind::wall_seconds:
                return days ? whole_part(v / kSecondsPerDay) + kDaysTo1970 : v + kDaysTo1970 * kSecondsPerDay;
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

// Every value rendered, a block at a time, into a new character vector
// (returned unprotected, null when the library refused a call).
SEXP render_each(Job &job, const Source &source, R_xlen_t n, Failures &failures) {
    SEXP out = PROTECT(Rf_allocVector(STRSXP, n));
    const size_t block = kBlock * static_cast<size_t>(job.threads);
    double *v = reinterpret_cast<double *>(R_alloc(block, sizeof(double)));
    uint32_t *statuses = reinterpret_cast<uint32_t *>(R_alloc(block, sizeof(uint32_t)));
    char *fields = R_alloc(block * job.stride, 1);
    for (R_xlen_t start = 0; start < n; start += static_cast<R_xlen_t>(block)) {
        const size_t count = static_cast<size_t>(n - start) < block ? static_cast<size_t>(n - start) : block;
        for (size_t k = 0; k < count; ++k) v[k] = source.value(start + static_cast<R_xlen_t>(k));
        if (!render_block(job, v, count, fields, statuses)) {
            UNPROTECT(1);
            return nullptr;
        }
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
    UNPROTECT(1);
    return out;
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
        if (!(fabs(v) < 2147483647.0) || v != whole_part(v)) return false;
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

// Whether fill_shared writes the result's elements where R keeps them
// rather than through SET_STRING_ELT, which costs more per element than
// the rest of cf_format together: it checks both objects and counts a
// reference on each string, a read and a write in a CHARSXP lying somewhere
// in megabytes of them. The direct write is sound as fill_shared does it:
// the collector's write barrier exists for an older object that comes to
// point at a younger one, and the vector is allocated after every string it
// takes (all protected) with nothing allocated until it is filled, so no
// collection runs in between and nothing is younger than it. The strings'
// reference counts stay as allocVector leaves those of the blanks it puts
// in a new vector: R never changes a CHARSXP in place, so it never asks.
// R 4.5 took the writable pointer out of its API; there SET_STRING_ELT is used.
#if R_VERSION < R_Version(4, 5, 0)
#define CALFMT_R_WRITE_IN_PLACE 1
#else
#define CALFMT_R_WRITE_IN_PLACE 0
#endif

// A new character vector whose element i is the text of value i's day,
// taken from `by_day` (indexed by the day less `low`; R_NilValue where the
// day cannot be shown, whose status `slot` and `statuses` give). Nothing
// here allocates after the vector: see CALFMT_R_WRITE_IN_PLACE. Returned
// unprotected.
SEXP fill_shared(const Source &source, R_xlen_t n, double low, const SEXP *by_day, const uint32_t *slot,
                 const uint32_t *statuses, Failures &failures) {
    SEXP out = Rf_allocVector(STRSXP, n);
#if CALFMT_R_WRITE_IN_PLACE
    SEXP *elements = STRING_PTR(out);
#endif
    for (R_xlen_t i = 0; i < n; ++i) {
        const double v = source.value(i);
        SEXP text = NA_STRING;
        if (!isnan(v)) {
            const size_t day = static_cast<size_t>(v - low);
            if (by_day[day] != R_NilValue)
                text = by_day[day];
            else
                failures.add(i, status_name(statuses[slot[day] - 1]));
        }
#if CALFMT_R_WRITE_IN_PLACE
        elements[i] = text;
#else
        SET_STRING_ELT(out, i, text);
#endif
    }
    return out;
}

// Each distinct day rendered once, its text shared by every value that
// shows it. Returns the new character vector unprotected, or null when the
// library refused a call.
SEXP render_distinct(Job &job, const Source &source, R_xlen_t n, double low, size_t span, Failures &failures) {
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
    // Each distinct day's text by the day, one look-up per value, or
    // R_NilValue where it cannot be shown; `kept` holds them from R's
    // garbage collector until they are in the result.
    SEXP kept = PROTECT(Rf_allocVector(VECSXP, static_cast<R_xlen_t>(distinct)));
    SEXP *by_day = reinterpret_cast<SEXP *>(R_alloc(span, sizeof(SEXP)));
    uint32_t *statuses = reinterpret_cast<uint32_t *>(R_alloc(distinct + 1, sizeof(uint32_t)));
    const size_t block = kBlock * static_cast<size_t>(job.threads);
    char *fields = R_alloc(block * job.stride, 1);
    for (size_t start = 0; start < distinct; start += block) {
        const size_t count = distinct - start < block ? distinct - start : block;
        if (!render_block(job, days + start, count, fields, statuses + start)) {
            UNPROTECT(1);
            return nullptr;
        }
        for (size_t k = 0; k < count; ++k) {
            SEXP text = R_NilValue;
            if (statuses[start + k] == 0) {
                text = field_text(job, fields + k * job.stride);
                SET_VECTOR_ELT(kept, static_cast<R_xlen_t>(start + k), text);
            }
            by_day[static_cast<size_t>(days[start + k] - low)] = text;
        }
    }
    SEXP out = fill_shared(source, n, low, by_day, slot, statuses, failures);
    UNPROTECT(1);
    return out;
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
            Failures failures;
            double low = 0;
            size_t span = 0;
            SEXP done = whole_days(source, n, &low, &span) ? render_distinct(job, source, n, low, span, failures)
                                                           : render_each(job, source, n, failures);
            if (done) {
                out = PROTECT(done);
                failures.attach(out);
                keep_shape(out, shape);
                UNPROTECT(1);
            } else {
                message.set("%s", job.error);
            }
        }
    }
    if (out == R_NilValue) Rf_error("%s", message.text);
    return out;
}
