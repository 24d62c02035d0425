/* The SQLite loadable extension calfmt: `.load calfmt` in the sqlite3 shell,
 * load_extension("calfmt") from a program; SQLite finds the entry point
 * sqlite3_calfmt_init from the file's name. */
#include "sql/sqlite/calfmt_sqlite.h"

#include <string.h>

SQLITE_EXTENSION_INIT1

static void release(void *state) {
    calfmt_sqlite_connection *connection = state;
    if (--connection->functions > 0) return;
    calfmt_sql_cache_clear(&connection->cache);
    sqlite3_free(connection);
}

typedef void (*calfmt_sqlite_function)(sqlite3_context *, int, sqlite3_value **);

static const struct {
    const char *name;
    int min_args, max_args;
    calfmt_sqlite_function call;
} functions[] = {
    {"calfmt_format", 2, 4, calfmt_sqlite_format},
    {"calfmt_try_format", 2, 4, calfmt_sqlite_try_format},
    {"calfmt_parse", 2, 5, calfmt_sqlite_parse},
    {"calfmt_try_parse", 2, 5, calfmt_sqlite_try_parse},
};

/* The one symbol the file shows (everything else is hidden). */
__attribute__((visibility("default"))) int sqlite3_calfmt_init(sqlite3 *db, char **error_message, const sqlite3_api_routines *api) {
    SQLITE_EXTENSION_INIT2(api);
    (void)error_message;
    calfmt_sqlite_connection *connection = sqlite3_malloc(sizeof *connection);
    if (connection == NULL) return SQLITE_NOMEM;
    memset(connection, 0, sizeof *connection);
    /* One count for the loop, so a failed registration midway cannot free the state under it. */
    connection->functions = 1;
    /* The result depends on the arguments alone, and no function reads or writes anything else. */
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = SQLITE_OK;
    for (size_t i = 0; rc == SQLITE_OK && i < sizeof functions / sizeof functions[0]; i++) {
        for (int args = functions[i].min_args; rc == SQLITE_OK && args <= functions[i].max_args; args++) {
            connection->functions++;
            rc = sqlite3_create_function_v2(db, functions[i].name, args, flags, connection, functions[i].call, NULL,
                                            NULL, release);
        }
    }
    release(connection);
    return rc;
}
