/* libcalfmt: every calfmt format for one value or a column of values, from C.
 *
 * A formatter binds the three modules through the production host once, with
 * one locale's names and one missing-value text; then any number of threads
 * may render through it at once. Values are doubles: days since 1 January
 * 1960 for the date formats, seconds since its midnight for the timestamp
 * formats (DTWKDATX, DTDATE); a NaN is a missing value.
 *
 * Every function returns a calfmt_error (CALFMT_OK or a code); the message of
 * the last failed call on the calling thread is calfmt_last_error_message().
 * Symbols are prefixed calfmt_ and versioned (CALFMT_1); the library is
 * libcalfmt.so.1. */
#ifndef CALFMT_LIBCALFMT_H
#define CALFMT_LIBCALFMT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CALFMT_API_VERSION 1

typedef enum calfmt_error {
    CALFMT_OK = 0,
    CALFMT_E_ARGUMENT = 1,   /* a null pointer, a size too small, threads < 0 */
    CALFMT_E_NO_MODULES = 2, /* no module folder holds calbasic.so */
    CALFMT_E_MODULE = 3,     /* a module file refused: damaged, foreign or unbindable */
    CALFMT_E_LOCALE = 4,     /* an unknown locale, or names the modules cannot hold */
    CALFMT_E_NO_ICU = 5,     /* a locale was asked for and the ICU plugin cannot be loaded */
    CALFMT_E_FORMAT = 6,     /* no format of that name or slot */
    CALFMT_E_WIDTH = 7,      /* a width outside the format's bounds */
    CALFMT_E_VALUES = 8,     /* rendered, but some values could not be shown in full: see the statuses */
    CALFMT_E_MEMORY = 9,
    CALFMT_E_THREADS = 10,   /* worker threads could not be started */
    CALFMT_E_LIMIT = 11      /* too many formatters open at once */
} calfmt_error;

/* Per-value outcome of a render: the routine's status (ST_OK ... from
 * <calfmt/calfmt.h>), or CALFMT_DOES_NOT_FIT when the routine said ST_OK but
 * a part did not fit and the field holds asterisks. */
#define CALFMT_DOES_NOT_FIT 0xCA1F0001u

typedef struct calfmt_formatter calfmt_formatter;

typedef struct calfmt_options {
    size_t size;             /* sizeof(calfmt_options): fields added later are read only when present */
    const char *module_dir;  /* NULL: $CALFMT_MODULES, else where the modules are installed */
    const char *locale;      /* NULL or "": the built-in English names; else an ICU name ("de_DE") */
    const char *missing;     /* NULL: "."; what a missing value shows at the field's right end; may be "" */
} calfmt_options;

typedef enum calfmt_unit { CALFMT_DAYS = 0, CALFMT_SECONDS = 1 } calfmt_unit;

typedef struct calfmt_format_info {
    int id;                  /* 0 .. calfmt_format_count() - 1 */
    int slot;                /* calbasic slot 1..64; 0 for DTWKDATX and DTDATE */
    const char *module;      /* "calbasic", "calstmpw", "calstmpd" */
    const char *name;        /* routine name (fmt_...) or format name; static storage */
    int32_t min_width, max_width;
    int32_t max_decimals;    /* the minimum is 0 */
    int32_t default_width;   /* the narrowest width that shows every date whole in the formatter's locale */
    calfmt_unit unit;
} calfmt_format_info;

/* Opens a formatter; `options` may be NULL (all defaults). *out is NULL on failure. */
calfmt_error calfmt_open(const calfmt_options *options, calfmt_formatter **out);
void calfmt_close(calfmt_formatter *formatter);

/* The message of the last call on this thread that failed; "" if none. */
const char *calfmt_last_error_message(void);
/* "CALFMT_OK", "CALFMT_E_FORMAT", ...; a status name ("ST_OK", ...) for a per-value status. */
const char *calfmt_error_name(calfmt_error error);
const char *calfmt_status_name(uint32_t status);

/* The formats: 64 calbasic slots, then DTWKDATX and DTDATE. */
int calfmt_format_count(void);
/* A slot number ("3"), a routine name with or without fmt_, or a format name, any case. */
calfmt_error calfmt_find_format(const calfmt_formatter *formatter, const char *text, int *id);
calfmt_error calfmt_format_info_of(const calfmt_formatter *formatter, int id, calfmt_format_info *info);

/* Bytes one field of `width` may take in the output: the width, or twice it
 * when the locale's names reach beyond ASCII (fields are UTF-8). For width 0
 * ask with the format's default_width. */
size_t calfmt_field_bytes(const calfmt_formatter *formatter, int32_t width);

/* A value from text, read as the calfmt tool reads it: an ISO date
 * (yyyy-mm-dd, or a five-digit year) with an optional time of day ("T" or a
 * blank, hh:mm[:ss[.fff]], an optional "Z"), or a number in `unit`; blanks
 * around it are ignored, and "." or nothing is a missing value (a NaN). A
 * date-time counts as its day for CALFMT_DAYS. CALFMT_E_ARGUMENT for a text
 * that is no value (*value left alone). Needs no formatter. */
calfmt_error calfmt_read_value(const char *text, size_t size, calfmt_unit unit, double *value);

/* One value. width 0: the format's default width. Writes the field (not
 * terminated) to out[0 .. *length), out_size >= calfmt_field_bytes(width);
 * *status gets the per-value outcome. Returns CALFMT_E_VALUES when the value
 * could not be shown in full (the field is still written). */
calfmt_error calfmt_render(const calfmt_formatter *formatter, int format, int32_t width, double value, char *out,
                           size_t out_size, size_t *length, uint32_t *status);

/* A column: value i's field goes to out + i * stride, padded with blanks to
 * `stride` bytes (stride >= calfmt_field_bytes(width)); statuses (may be NULL)
 * gets each outcome. threads 0 or 1: the calling thread; N > 1: up to N
 * threads for a large column. Returns CALFMT_E_VALUES when any value could not
 * be shown in full; *failed (may be NULL) gets how many. */
calfmt_error calfmt_render_column(const calfmt_formatter *formatter, int format, int32_t width, const double *values,
                                  size_t n, char *out, size_t stride, uint32_t *statuses, int threads, size_t *failed);

#ifdef __cplusplus
}
#endif

#endif
