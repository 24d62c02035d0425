/* calfmt_format(value, format [, width [, locale]]) and calfmt_try_format.
 *
 * A text value is read as calfmt reads one: an ISO date (2024-03-07), an ISO
 * date-time (2024-03-07T12:30:00, 2024-03-07 12:30), or a number. A number,
 * as text or as an INTEGER or REAL value, counts days since 1960-01-01 for
 * the date formats and seconds since its midnight for the timestamp formats
 * (DTWKDATX, DTDATE), as everywhere in calfmt: it is no Julian day number and
 * no Unix time (give date(x) or datetime(x, 'unixepoch') for those). An empty
 * text or "." is calfmt's missing value and gives NULL. */
#include "sql/sqlite/calfmt_sqlite.h"

#include <math.h>

/* Enough of a value to recognise it in a message ("%!.*s" counts characters, not bytes). */
#define CALFMT_SQLITE_SHOWN_CHARACTERS 100

/* The value in the format's unit; 0 and the error set when it is none, -1 for a missing value. */
static int read_value(sqlite3_context *context, sqlite3_value *value, calfmt_unit unit, double *out,
                      calfmt_sqlite_on_error on_error) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        *out = sqlite3_value_double(value);
        return 1;
    case SQLITE_TEXT: {
        const char *text = (const char *)sqlite3_value_text(value);
        const size_t length = (size_t)sqlite3_value_bytes(value);
        if (calfmt_read_value(text, length, unit, out) == CALFMT_OK) return isnan(*out) ? -1 : 1;
        break;
    }
    default:
        break;
    }
    if (on_error == CALFMT_SQLITE_NULL) {
        sqlite3_result_null(context);
    } else {
        char *text = sqlite3_mprintf(
            "calfmt_format: '%!.*s' is no date (an ISO date or date-time, or a number: days since 1960-01-01)",
            CALFMT_SQLITE_SHOWN_CHARACTERS, (const char *)sqlite3_value_text(value));
        sqlite3_result_error(context, text != NULL ? text : "calfmt_format: no date", -1);
        sqlite3_free(text);
    }
    return 0;
}

static void format_value(sqlite3_context *context, int argc, sqlite3_value **argv, calfmt_sqlite_on_error on_error) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const char *function = on_error == CALFMT_SQLITE_NULL ? "calfmt_try_format" : "calfmt_format";
    calfmt_sql_call_site *site = calfmt_sqlite_site(context, argc, argv, 2, 3, function);
    if (site == NULL) return;
    double value = 0.0;
    const int read = read_value(context, argv[0], site->info.unit, &value, on_error);
    if (read <= 0) {
        if (read < 0) sqlite3_result_null(context);
        calfmt_sqlite_done_with_site(context, site);
        return;
    }
    const int32_t width = calfmt_sql_render_width(site);
    char stack[512];
    const size_t capacity = site->field_bytes;
    char *field = capacity <= sizeof stack ? stack : sqlite3_malloc64(capacity);
    size_t length = 0;
    uint32_t status = 0;
    calfmt_error error = CALFMT_E_MEMORY;
    if (field != NULL) {
        /* calfmt shows an infinity as a missing value; here it is no value. */
        error = isfinite(value) ? calfmt_render_prepared(site->render, value, field, capacity, &length, &status)
                                : CALFMT_E_VALUES;
    }
    if (error == CALFMT_OK) {
        sqlite3_result_text(context, field, (int)length, SQLITE_TRANSIENT);
    } else if (error != CALFMT_E_VALUES) {
        calfmt_sqlite_error(context, error, function);
    } else if (on_error == CALFMT_SQLITE_NULL) {
        sqlite3_result_null(context);
    } else {
        char *text = sqlite3_mprintf("calfmt_format: '%!.*s' cannot be shown as %s at width %d%s%s",
                                     CALFMT_SQLITE_SHOWN_CHARACTERS, (const char *)sqlite3_value_text(argv[0]),
                                     site->info.name, width, isfinite(value) ? ": " : "",
                                     isfinite(value) ? calfmt_status_name(status) : "");
        sqlite3_result_error(context, text != NULL ? text : "calfmt_format: a value cannot be shown", -1);
        sqlite3_free(text);
    }
    if (field != stack) sqlite3_free(field);
    calfmt_sqlite_done_with_site(context, site);
}

void calfmt_sqlite_format(sqlite3_context *context, int argc, sqlite3_value **argv) {
    format_value(context, argc, argv, CALFMT_SQLITE_RAISE);
}

void calfmt_sqlite_try_format(sqlite3_context *context, int argc, sqlite3_value **argv) {
    format_value(context, argc, argv, CALFMT_SQLITE_NULL);
}
