/* A call's format, width and locale, resolved once per statement. */
#include "sql/sqlite/calfmt_sqlite.h"

#include <string.h>

void calfmt_sqlite_error(sqlite3_context *context, calfmt_error error, const char *function) {
    const char *message = calfmt_last_error_message();
    char *text = sqlite3_mprintf("%s: %s", function, message[0] != '\0' ? message : calfmt_error_name(error));
    sqlite3_result_error(context, text != NULL ? text : function, -1);
    sqlite3_free(text);
    if (error == CALFMT_E_MEMORY) sqlite3_result_error_nomem(context);
}

static const char *text_of(sqlite3_value *value, size_t *length) {
    const unsigned char *text = sqlite3_value_text(value);
    *length = text != NULL ? (size_t)sqlite3_value_bytes(value) : 0;
    return text != NULL ? (const char *)text : "";
}

static int given(int argc, sqlite3_value **argv, int arg) {
    return arg >= 0 && arg < argc && sqlite3_value_type(argv[arg]) != SQLITE_NULL;
}

/* SQLite keeps an argument's auxiliary data from row to row only where the
 * argument is a constant of the statement (it drops it right after the call
 * otherwise, and at a reset), so a mark that is still there says the
 * argument has not changed. */
static const char constant_mark;

static int marked(sqlite3_context *context, int argc, int arg) {
    return arg < 0 || arg >= argc || sqlite3_get_auxdata(context, arg) == &constant_mark;
}

static void mark(sqlite3_context *context, int argc, int arg) {
    if (arg >= 0 && arg < argc) sqlite3_set_auxdata(context, arg, (void *)&constant_mark, NULL);
}

/* The site kept on the format argument when it is a constant of the
 * statement; else a fresh one, offered to SQLite to keep there at the end
 * (it frees it at once when the argument is no constant). Where width and
 * locale are constants too, the site kept answers without a look at them. */
calfmt_sql_call_site *calfmt_sqlite_site(sqlite3_context *context, int argc, sqlite3_value **argv, int width_arg,
                                         int locale_arg, const char *function) {
    calfmt_sqlite_connection *connection = sqlite3_user_data(context);
    calfmt_sql_call_site *site = sqlite3_get_auxdata(context, 1);
    if (site != NULL && site->formatter != NULL && site->generation == connection->cache.generation &&
        marked(context, argc, width_arg) && marked(context, argc, locale_arg))
        return site;
    if (site == NULL) {
        site = sqlite3_malloc(sizeof *site);
        if (site == NULL) {
            sqlite3_result_error_nomem(context);
            return NULL;
        }
        memset(site, 0, sizeof *site);
    }
    size_t format_length = 0, locale_length = 0;
    const char *format = text_of(argv[1], &format_length);
    const char *locale = given(argc, argv, locale_arg) ? text_of(argv[locale_arg], &locale_length) : "";
    const int width = given(argc, argv, width_arg) ? sqlite3_value_int(argv[width_arg]) : 0;

    const calfmt_error error =
        calfmt_sql_resolve(site, &connection->cache, format, format_length, width, locale, locale_length);
    if (error == CALFMT_OK) {
        mark(context, argc, width_arg);
        mark(context, argc, locale_arg);
        return site;
    }
    char *text = NULL;
    if (error == CALFMT_E_FORMAT)
        text = sqlite3_mprintf("%s: no format '%.*s' (a slot 1..64, a routine name or DTWKDATX, DTDATE)", function,
                               (int)(format_length < 100 ? format_length : 100), format);
    else if (error == CALFMT_E_WIDTH)
        text = sqlite3_mprintf("%s: width %d is outside the widths of %s", function, width, site->format_text);
    else if (error == CALFMT_E_LOCALE && locale_length > CALFMT_SQL_LOCALE_MAX)
        text = sqlite3_mprintf("%s: no locale '%.100s...'", function, locale);
    if (text != NULL) {
        sqlite3_result_error(context, text, -1);
        sqlite3_free(text);
    } else {
        calfmt_sqlite_error(context, error, function);
    }
    calfmt_sqlite_done_with_site(context, site);
    return NULL;
}

void calfmt_sqlite_done_with_site(sqlite3_context *context, calfmt_sql_call_site *site) {
    if (site != sqlite3_get_auxdata(context, 1)) sqlite3_set_auxdata(context, 1, site, sqlite3_free);
}

int calfmt_sqlite_site_is_constant(sqlite3_context *context, int argc, const calfmt_sql_call_site *site, int width_arg,
                                   int locale_arg, int arg) {
    return sqlite3_get_auxdata(context, 1) == site && marked(context, argc, width_arg) &&
           marked(context, argc, locale_arg) && marked(context, argc, arg);
}

void calfmt_sqlite_mark_constant(sqlite3_context *context, int argc, int arg) {
    mark(context, argc, arg);
}
