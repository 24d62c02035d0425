/* calfmt_parse(text, format [, width [, pivot [, locale]]]) and calfmt_try_parse:
 * a text in a format back to its date, as an ISO date text (yyyy-mm-dd).
 *
 * The text is read as it is, blanks in front included; a number is read as
 * its text (20240307 for year_month_day_plain). A text that names a month, a
 * quarter or a year gives its first day; calfmt's missing-value text (".")
 * gives NULL. */
#include "sql/sqlite/calfmt_sqlite.h"

#include "sql/common/iso_date.h"

#include <math.h>
#include <string.h>

#define CALFMT_SQLITE_SHOWN_CHARACTERS 100

/* The site's prepared parse for `pivot` where the format, width, locale and
 * pivot stay the same from row to row (the formatter keeps each parse
 * prepared for as long as it lives, so one per changing value would pile
 * up); NULL elsewhere, and calfmt_parse finds the parser on each call (and
 * reports what a failed preparation would). */
static const calfmt_prepared_parse *prepared_parse(sqlite3_context *context, int argc, calfmt_sql_call_site *site,
                                                   int32_t pivot) {
    if (site->parse != NULL && site->parse_pivot == pivot) return site->parse;
    if (!calfmt_sqlite_site_is_constant(context, argc, site, 2, 4, 3)) return NULL;
    const calfmt_prepared_parse *parse = NULL;
    return calfmt_sql_prepared_parse(site, pivot, &parse) == CALFMT_OK ? parse : NULL;
}

static void parse_text(sqlite3_context *context, int argc, sqlite3_value **argv, calfmt_sqlite_on_error on_error) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const char *function = on_error == CALFMT_SQLITE_NULL ? "calfmt_try_parse" : "calfmt_parse";
    calfmt_parse_settings settings;
    memset(&settings, 0, sizeof settings);
    settings.size = sizeof settings;
    if (argc > 3 && sqlite3_value_type(argv[3]) != SQLITE_NULL) {
        const sqlite3_int64 pivot = sqlite3_value_int64(argv[3]);
        /* 0 is the library's "no pivot given": year 0 cannot be asked for. */
        if (pivot == 0 || pivot < -999999 || pivot > 999999) {
            char *text = sqlite3_mprintf("%s: pivot %lld: give a year within -999999..999999 other than 0", function,
                                         (long long)pivot);
            sqlite3_result_error(context, text != NULL ? text : function, -1);
            sqlite3_free(text);
            return;
        }
        settings.pivot = (int32_t)pivot;
    }
    calfmt_sql_call_site *site = calfmt_sqlite_site(context, argc, argv, 2, 4, function);
    if (site == NULL) return;

    const char *text = (const char *)sqlite3_value_text(argv[0]);
    const size_t length = text != NULL ? (size_t)sqlite3_value_bytes(argv[0]) : 0;
    calfmt_parsed parsed;
    const calfmt_prepared_parse *prepared = prepared_parse(context, argc, site, settings.pivot);
    calfmt_sqlite_mark_constant(context, argc, 3);
    const calfmt_error error =
        prepared != NULL
            ? calfmt_parse_prepared(prepared, text != NULL ? text : "", length, &parsed)
            : calfmt_parse(site->formatter, site->format, site->width, text != NULL ? text : "", length, &settings,
                           &parsed);
    /* Every day a text gives lies in the calendar's years; one that did not would be no date here. */
    char iso[CALFMT_SQL_ISO_DATE_SIZE];
    size_t iso_length = 0;
    if (error == CALFMT_OK && parsed.status == CALFMT_PARSE_OK && fabs(parsed.day) < 1e9)
        iso_length = calfmt_sql_iso_date((int64_t)parsed.day, iso);
    if (error != CALFMT_OK && error != CALFMT_E_VALUES) {
        calfmt_sqlite_error(context, error, function);
    } else if (parsed.status == CALFMT_PARSE_MISSING) {
        sqlite3_result_null(context);
    } else if (iso_length > 0) {
        sqlite3_result_text(context, iso, (int)iso_length, SQLITE_TRANSIENT);
    } else if (on_error == CALFMT_SQLITE_NULL) {
        sqlite3_result_null(context);
    } else {
        char *message = sqlite3_mprintf("%s: '%!.*s' is no date of %s: %s", function, CALFMT_SQLITE_SHOWN_CHARACTERS,
                                        text != NULL ? text : "", site->info.name,
                                        parsed.status == CALFMT_PARSE_OK ? "outside the calendar"
                                                                         : calfmt_parse_status_name(parsed.status));
        sqlite3_result_error(context, message != NULL ? message : function, -1);
        sqlite3_free(message);
    }
    calfmt_sqlite_done_with_site(context, site);
}

void calfmt_sqlite_parse(sqlite3_context *context, int argc, sqlite3_value **argv) {
    parse_text(context, argc, argv, CALFMT_SQLITE_RAISE);
}

void calfmt_sqlite_try_parse(sqlite3_context *context, int argc, sqlite3_value **argv) {
    parse_text(context, argc, argv, CALFMT_SQLITE_NULL);
}
