/* Formatters for the SQL doors, one per locale, opened on first use and kept.
 *
 * A database calls a function once per row; opening a formatter binds the
 * modules and, for a locale, loads its names through ICU, so each door keeps
 * the formatters it opened in a cache: PostgreSQL one per backend, SQLite one
 * per connection. The cache holds a few locales; asking for one more closes
 * the one used longest ago (libcalfmt allows a bounded number of locales open
 * at once in a process). `generation` changes whenever a formatter is closed,
 * so a caller that remembered a formatter knows when to ask again.
 *
 * Not thread-safe: one cache belongs to one backend or one connection. */
#ifndef CALFMT_SQL_FORMATTER_CACHE_H
#define CALFMT_SQL_FORMATTER_CACHE_H

#include <calfmt/libcalfmt.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CALFMT_SQL_CACHED_LOCALES 8
/* Locale names are short ICU names ("de_DE", "sr_Latn_RS@calendar=..."); longer is no locale. */
#define CALFMT_SQL_LOCALE_MAX 96

typedef struct calfmt_sql_cache_entry {
    calfmt_formatter *formatter; /* NULL: a free entry */
    char locale[CALFMT_SQL_LOCALE_MAX + 1];
    unsigned long last_used;
} calfmt_sql_cache_entry;

typedef struct calfmt_sql_cache {
    calfmt_sql_cache_entry entry[CALFMT_SQL_CACHED_LOCALES];
    unsigned long clock;
    unsigned long generation;
} calfmt_sql_cache;

/* The formatter of `locale` (length bytes, not terminated; 0 bytes: the
 * built-in English names), opened now if the cache has none. On failure
 * *out is NULL and the code says why (CALFMT_E_LOCALE for a name too long
 * or with a NUL byte); calfmt_last_error_message() tells more. */
calfmt_error calfmt_sql_formatter(calfmt_sql_cache *cache, const char *locale, size_t length,
                                  const calfmt_formatter **out);

/* Closes every formatter; the cache is empty and may be used again. */
void calfmt_sql_cache_clear(calfmt_sql_cache *cache);

#ifdef __cplusplus
}
#endif

#endif
