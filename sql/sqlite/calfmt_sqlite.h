/* The SQLite door: what its sources share.
 *
 * One state per connection holds its formatters (one per locale); each
 * statement remembers, on its format argument, the format, width and locale
 * it resolved. Every function takes NULL for NULL. */
#ifndef CALFMT_SQLITE_H
#define CALFMT_SQLITE_H

#include "sql/common/call_site.h"

#include <sqlite3ext.h>

/* Every source of a loadable extension reaches SQLite through the one API pointer. */
SQLITE_EXTENSION_INIT3

typedef struct calfmt_sqlite_connection {
    calfmt_sql_cache cache;
    int functions;             /* registered functions that hold this state */
} calfmt_sqlite_connection;

/* What a failed value or text gives: an error, or NULL (the try_ variants). */
typedef enum calfmt_sqlite_on_error { CALFMT_SQLITE_RAISE, CALFMT_SQLITE_NULL } calfmt_sqlite_on_error;

/* The call site of this call for the format in argument 1, the width in
 * `width_arg` and the locale in `locale_arg` (-1, beyond the arguments or
 * NULL: none). NULL after an error was set on the context. Give it back with
 * calfmt_sqlite_done_with_site once the result is set. */
calfmt_sql_call_site *calfmt_sqlite_site(sqlite3_context *context, int argc, sqlite3_value **argv, int width_arg,
                                         int locale_arg, const char *function);
void calfmt_sqlite_done_with_site(sqlite3_context *context, calfmt_sql_call_site *site);

/* Whether the site and argument `arg` stay the same from row to row: the
 * site is kept on the format argument and the width, the locale and `arg`
 * are constants of the statement, or not given. A constant argument is seen
 * as one from the second row on, once calfmt_sqlite_mark_constant has marked
 * it. */
int calfmt_sqlite_site_is_constant(sqlite3_context *context, int argc, const calfmt_sql_call_site *site, int width_arg,
                                   int locale_arg, int arg);
void calfmt_sqlite_mark_constant(sqlite3_context *context, int argc, int arg);

/* Sets the error of a failed libcalfmt call on the context. */
void calfmt_sqlite_error(sqlite3_context *context, calfmt_error error, const char *function);

void calfmt_sqlite_format(sqlite3_context *context, int argc, sqlite3_value **argv);
void calfmt_sqlite_try_format(sqlite3_context *context, int argc, sqlite3_value **argv);
void calfmt_sqlite_parse(sqlite3_context *context, int argc, sqlite3_value **argv);
void calfmt_sqlite_try_parse(sqlite3_context *context, int argc, sqlite3_value **argv);

#endif
