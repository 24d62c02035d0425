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
 * libcalfmt.so.1.
 *
 * Threads: calfmt_open and calfmt_close may be called from any thread, and
 * several formatters may be opened and closed at once; a formatter must not
 * be closed while another thread still renders or parses through it.
 *
 * Where the files are found. The modules (calbasic.so, calstmpw.so,
 * calstmpd.so) and the ICU plugin (calfmt-icu.so, needed for a locale) are
 * taken from the first of these places that holds them, and only from there:
 *   1. options.module_dir / options.icu_plugin (a relative path is made
 *      absolute against the current folder when calfmt_open is called);
 *   2. $CALFMT_MODULES (a folder) / $CALFMT_ICU_PLUGIN (a file): absolute
 *      paths only; a relative one fails calfmt_open with a message
 *      (CALFMT_E_NO_MODULES / CALFMT_E_NO_ICU);
 *   3. the folder of the program or libcalfmt.so itself, as the kernel
 *      names it (never argv[0] or the current folder);
 *   4. relative to it, the install tree: <prefix>/lib/calfmt and
 *      <prefix>/libexec/calfmt/calfmt-icu.so seen from <prefix>/bin (a
 *      program linked with libcalfmt.a) or <prefix>/lib (libcalfmt.so);
 *   5. the build tree, for programs that run from inside it;
 *   6. the install prefix the library was built for.
 * A program linked with libcalfmt.a that does not live in <prefix>/bin, or a
 * relocated one, names its files with options.module_dir and
 * options.icu_plugin (or the two variables). Before a file is loaded it is
 * opened without blocking and checked through that descriptor, then loaded
 * through the same descriptor: it must be a regular file of at most 64 MiB,
 * not writable by anyone but its owner (by its group too when the running
 * user owns it), and a complete ELF shared object for this machine;
 * otherwise the call fails with a message naming the file and what is
 * wrong. calfmt_open loads every module but needs only calbasic: a
 * timestamp module (DTWKDATX, DTDATE) that cannot be loaded leaves the open
 * successful, and every render, column and parse call of its format then
 * fails with CALFMT_E_MODULE (calfmt_last_error_message names the file).
 *
 * Linking: pkg-config --libs libcalfmt gives -L<prefix>/lib -lcalfmt and no
 * run path; for a prefix the dynamic loader does not search, add
 * -Wl,-rpath,<prefix>/lib (or set LD_LIBRARY_PATH). */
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
    CALFMT_E_LOCALE = 4,     /* an unknown locale, or names that cannot be told apart or held (the message says) */
    CALFMT_E_NO_ICU = 5,     /* a locale was asked for and the ICU plugin cannot be loaded */
    CALFMT_E_FORMAT = 6,     /* no format of that name or slot */
    CALFMT_E_WIDTH = 7,      /* a width outside the format's bounds */
    CALFMT_E_VALUES = 8,     /* rendered, but some values could not be shown in full: see the statuses */
    CALFMT_E_MEMORY = 9,
    CALFMT_E_THREADS = 10,   /* worker threads could not be started */
    CALFMT_E_LIMIT = 11      /* too many formatters open at once */
} calfmt_error;

/* Per-value outcome of a render: the routine's status (ST_OK ... from
 * <calfmt/calfmt.h>), or one of these when the routine said ST_OK but the
 * field does not show the value (each counts as not shown, as any status
 * other than ST_OK does). An infinity is out of range (ST_VALUE_OUT_OF_RANGE,
 * asterisks across the field), never a missing value. */
#define CALFMT_DOES_NOT_FIT 0xCA1F0001u     /* a part did not fit: the field holds asterisks */
#define CALFMT_TEXT_CUT 0xCA1F0002u         /* the field's end cut a date in words at a width that shows its
                                               year whole (a five-digit year, or names too long for the
                                               width): the year would read as another */
#define CALFMT_BEFORE_FIRST_ERA 0xCA1F0003u /* an era date of a day before the first era (Meiji, 1868):
                                               asterisks */

typedef struct calfmt_formatter calfmt_formatter;

typedef struct calfmt_options {
    size_t size;             /* sizeof(calfmt_options): fields added later are read only when present */
    const char *module_dir;  /* NULL: $CALFMT_MODULES, else where the modules are installed (see above) */
    const char *locale;      /* NULL or "": the built-in English names; else an ICU locale ("de_DE", "ru_RU",
                                "ja_JP", ...; another spelling ICU takes for one of its locales, such as
                                "de_DE.UTF-8" or "iw_IL", is read as that locale: calfmt_locale_used) */
    const char *missing;     /* NULL: "."; what a missing value shows at the field's right end; may be "";
                                UTF-8, its characters counted as the names' are */
    const char *icu_plugin;  /* NULL: $CALFMT_ICU_PLUGIN, else where the plugin is installed (see above);
                                read only when size covers it (added in 1.1; older callers get NULL) */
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

/* Widths count characters, and fields are UTF-8. A field of `width`
 * characters takes `width` bytes where the locale's names and the missing
 * text are ASCII; beyond ASCII, up to `width` times the UTF-8 length of the
 * locale's longest character: 2 for Latin, Greek, Cyrillic, Hebrew and
 * Arabic names, 3 for most others (Chinese, Japanese, Korean, Thai,
 * Devanagari, ...), 4 for a few scripts beyond the Basic Multilingual Plane.
 * calfmt_field_bytes gives that bound for the formatter (0 for width <= 0).
 * For width 0 ask with the format's default_width. */
size_t calfmt_field_bytes(const calfmt_formatter *formatter, int32_t width);

/* The ICU locale whose names the formatter shows ("fr_FR" also when it was
 * opened with "FR_fr" or "fr_FR.UTF-8"); "" for the built-in English names. */
const char *calfmt_locale_used(const calfmt_formatter *formatter);

/* A value from text, read as the calfmt tool reads it: an ISO date
 * (yyyy-mm-dd, or a five-digit year) with an optional time of day ("T" or a
 * blank, hh:mm[:ss[.fff]], an optional "Z"), or a number in `unit`; blanks
 * around it are ignored, and "." or nothing is a missing value (a NaN). A
 * date-time counts as its day for CALFMT_DAYS. CALFMT_E_ARGUMENT for a text
 * that is no value (*value left alone). Needs no formatter. */
calfmt_error calfmt_read_value(const char *text, size_t size, calfmt_unit unit, double *value);

/* One value. width 0: the format's default width. Writes the field (not
 * terminated; `width` characters in UTF-8, so *length bytes, at most
 * calfmt_field_bytes(width)) to out[0 .. *length), out_size >=
 * calfmt_field_bytes(width);
 * *status gets the per-value outcome. Returns CALFMT_E_VALUES when the value
 * could not be shown in full (the field is still written), CALFMT_E_MODULE
 * when the format's module could not be loaded. A fractional day is floored
 * (-1.5 is day -2, 23442.7 is day 23442). */
calfmt_error calfmt_render(const calfmt_formatter *formatter, int format, int32_t width, double value, char *out,
                           size_t out_size, size_t *length, uint32_t *status);

/* A prepared render: one format at one width of a formatter, checked and
 * set up once, for a caller that renders many values one call at a time (a
 * database function called once per row). calfmt_render finds the format's
 * routine, checks the width and sets up its writer on every call;
 * calfmt_render_prepared does none of that. A prepared render belongs to its
 * formatter: it stays valid until calfmt_close and is never freed on its own.
 * Preparing the same format and width again gives the same one (width 0 is
 * the format's default width), so a formatter holds at most one per format
 * and width. Any number of threads may prepare and render at once. Added in
 * 1.1 (symbol version CALFMT_1.1). */
typedef struct calfmt_prepared_render calfmt_prepared_render;

/* The render of `format` at `width` (0: the format's default width). Errors
 * as calfmt_render's: CALFMT_E_FORMAT, CALFMT_E_WIDTH, CALFMT_E_MODULE;
 * *out is NULL then. */
calfmt_error calfmt_prepare_render(const calfmt_formatter *formatter, int format, int32_t width,
                                   const calfmt_prepared_render **out);

/* The bytes its field may take, as calfmt_field_bytes gives for its width; 0 for NULL. */
size_t calfmt_prepared_field_bytes(const calfmt_prepared_render *prepared);

/* One value, exactly as calfmt_render(formatter, format, width, ...) writes
 * it: the field, its length, the status and the same returns
 * (CALFMT_E_VALUES when the value could not be shown in full,
 * CALFMT_E_ARGUMENT for out_size below calfmt_prepared_field_bytes). */
calfmt_error calfmt_render_prepared(const calfmt_prepared_render *prepared, double value, char *out,
                                    size_t out_size, size_t *length, uint32_t *status);

/* A column at a fixed byte stride: value i's field (its `width` characters
 * in UTF-8) goes to out + i * stride, followed by blanks up to `stride`
 * bytes (stride >= calfmt_field_bytes(width)). Where every character is
 * ASCII the blanks are the field's own; beyond ASCII a field's bytes end
 * after its `width`-th character (count the bytes that do not begin with
 * the bits 10). statuses (may be NULL)
 * gets each outcome. threads 0 or 1: the calling thread; N > 1: up to N
 * threads for a large column. Returns CALFMT_E_VALUES when any value could not
 * be shown in full; *failed (may be NULL) gets how many. */
calfmt_error calfmt_render_column(const calfmt_formatter *formatter, int format, int32_t width, const double *values,
                                  size_t n, char *out, size_t stride, uint32_t *statuses, int threads, size_t *failed);

/* Reading texts back. A text in a format at a width gives the day it stands
 * for, as days since 1 January 1960 for every format: the timestamp formats
 * show a date, so their texts give its day too (times 86400 for seconds). A
 * text that names a period (a month, a quarter, a year) gives the period's
 * first day and says its kind; one without a year (a narrow width, a
 * single-part format) takes the pivot window's first year that has the part.
 * A day is only ever given when rendering it at the same width shows the text
 * again (names compared without regard to case): a text no day renders as,
 * or two days render as, gets a status, never a wrong day.
 *
 * Texts are UTF-8 (names beyond ASCII as the locale writes them), matched
 * without regard to case by Unicode simple case folding, in full or in the
 * forms the widths cut them to; widths count characters. A text that is not
 * UTF-8 gets CALFMT_PARSE_NOT_UTF8. Blanks in front belong to the text: a
 * field is read at the width it has. */

typedef enum calfmt_parse_status {
    CALFMT_PARSE_OK = 0,
    CALFMT_PARSE_MISSING = 1,     /* the missing-value text, blanks around it: the day is a NaN */
    CALFMT_PARSE_EMPTY = 2,       /* nothing, or only blanks */
    CALFMT_PARSE_TOO_LONG = 3,    /* longer than the width (or than any width of the format) */
    CALFMT_PARSE_MALFORMED = 4,   /* not a text of the format at the width */
    CALFMT_PARSE_NO_SUCH_DAY = 5, /* shaped right, but no such day: day 32, month 13, 30 February */
    CALFMT_PARSE_AMBIGUOUS = 6,   /* more than one day shows as this text (two names cut alike) */
    CALFMT_PARSE_NO_DAY = 7,      /* a year within an era the text does not name: no day at all */
    CALFMT_PARSE_NOT_UTF8 = 8     /* the text is not UTF-8 */
} calfmt_parse_status;

/* What an OK text names; the day is the one given for it. */
typedef enum calfmt_parse_kind {
    CALFMT_KIND_DAY = 0,             /* a calendar day */
    CALFMT_KIND_MONTH = 1,           /* a month of a year: its first day */
    CALFMT_KIND_QUARTER = 2,         /* a quarter of a year: its first day */
    CALFMT_KIND_YEAR = 3,            /* a year: 1 January */
    CALFMT_KIND_MONTH_DAY = 4,       /* a day of a month, no year */
    CALFMT_KIND_MONTH_OF_YEAR = 5,   /* a month, no year: its first day */
    CALFMT_KIND_QUARTER_OF_YEAR = 6, /* a quarter, no year: its first day */
    CALFMT_KIND_DAY_OF_MONTH = 7,    /* a day number: that day of January */
    CALFMT_KIND_DAY_OF_YEAR = 8,     /* a day of the year */
    CALFMT_KIND_WEEKDAY = 9,         /* a weekday: the first such day on or after 1 January */
    CALFMT_KIND_ERA_YEAR = 10        /* a year of an unnamed era (status CALFMT_PARSE_NO_DAY) */
} calfmt_parse_kind;

/* Zero-initialised with the size set, every field is its default. */
typedef struct calfmt_parse_settings {
    size_t size;          /* sizeof(calfmt_parse_settings): fields added later are read only when present */
    int32_t pivot;        /* the first year of the 100-year window a two-digit year falls in; 0: 1950
                             (1950..2049); within -999999..999999 */
    int lenient;          /* nonzero: blanks around the text and a few widths are tried in turn */
    const char *missing;  /* the missing-value text; NULL: the formatter's */
} calfmt_parse_settings;

typedef struct calfmt_parsed {
    double day;      /* days since 1960-01-01; a NaN unless status is CALFMT_PARSE_OK */
    uint32_t status; /* calfmt_parse_status */
    uint32_t kind;   /* calfmt_parse_kind */
    int32_t width;   /* the width the text was read at */
    int32_t part;    /* for the kinds without a year: weekday 1..7 from Sunday, month, quarter or day number; else 0 */
} calfmt_parsed;

/* "ok", "missing", "empty", "too long", "malformed", "no such day", "ambiguous", "no day", "not UTF-8";
 * "unknown status" for any other number. */
const char *calfmt_parse_status_name(uint32_t status);
/* "day", "month", ...; "unknown kind" for any other number. */
const char *calfmt_parse_kind_name(uint32_t kind);

/* One text of `length` bytes. width 0: the text's own length where that is a
 * width of the format, else the format's default width. settings may be NULL
 * (the defaults). The parser for (format, width, settings) is prepared on its
 * first use and kept with the formatter. Returns CALFMT_E_VALUES when the
 * text gives no day and is not the missing-value text (*out says why). */
calfmt_error calfmt_parse(const calfmt_formatter *formatter, int format, int32_t width, const char *text,
                          size_t length, const calfmt_parse_settings *settings, calfmt_parsed *out);

/* A prepared parse: one format, width and settings of a formatter, checked
 * and its parser set up once, for a caller that reads many texts one call at
 * a time (a database function called once per row). calfmt_parse checks its
 * arguments and finds the parser under a lock on every call;
 * calfmt_parse_prepared does neither. A prepared parse belongs to its
 * formatter: it stays valid until calfmt_close and is never freed on its
 * own. Preparing the same format, width and settings again gives the same
 * one, and every one prepared is kept until calfmt_close: prepare once per
 * setting, never per text (calfmt_parse keeps a bounded number). Any number
 * of threads may prepare and parse at once. Added in 1.1 (symbol version
 * CALFMT_1.1). */
typedef struct calfmt_prepared_parse calfmt_prepared_parse;

/* The parse of `format` at `width` with `settings` (NULL: the defaults), as
 * calfmt_parse takes them. Errors as calfmt_parse's for its arguments:
 * CALFMT_E_FORMAT, CALFMT_E_WIDTH, CALFMT_E_MODULE, CALFMT_E_ARGUMENT; *out
 * is NULL then. */
calfmt_error calfmt_prepare_parse(const calfmt_formatter *formatter, int format, int32_t width,
                                  const calfmt_parse_settings *settings, const calfmt_prepared_parse **out);

/* One text, exactly as calfmt_parse(formatter, format, width, text, length,
 * settings, out) reads it: the same *out and the same returns. */
calfmt_error calfmt_parse_prepared(const calfmt_prepared_parse *prepared, const char *text, size_t length,
                                   calfmt_parsed *out);

/* A column of texts as fixed-width records: text i is at texts + i * stride
 * and ends at its first NUL byte or after `stride` bytes (numpy's 'S' arrays,
 * fixed-width files with the line ends taken out). days[i] gets its day (a
 * NaN when it gives none), statuses and kinds (each may be NULL) its status
 * and kind. threads as for calfmt_render_column. Returns CALFMT_E_VALUES
 * when any text gives no day and is not the missing-value text; *failed (may
 * be NULL) gets how many. */
calfmt_error calfmt_parse_column(const calfmt_formatter *formatter, int format, int32_t width, const char *texts,
                                 size_t stride, size_t n, const calfmt_parse_settings *settings, double *days,
                                 uint8_t *statuses, uint8_t *kinds, int threads, size_t *failed);

/* The same for texts anywhere: text i is texts[i][0 .. lengths[i]); a NULL
 * texts[i] is a missing value. */
calfmt_error calfmt_parse_texts(const calfmt_formatter *formatter, int format, int32_t width,
                                const char *const *texts, const size_t *lengths, size_t n,
                                const calfmt_parse_settings *settings, double *days, uint8_t *statuses,
                                uint8_t *kinds, int threads, size_t *failed);

#ifdef __cplusplus
}
#endif

#endif
