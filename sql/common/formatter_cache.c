/*
 * Keeps up to eight open formatters keyed by locale name. calfmt_sql_formatter looks for a live
 * entry with the same name and stamps it from the cache's clock. On a miss it opens a formatter
 * and only then makes room, so a failed open evicts nothing. Evicting or clearing bumps
 * generation, which call sites compare against.
 */
#include "sql/common/formatter_cache.h"

#include <string.h>

static int same_locale(const calfmt_sql_cache_entry *entry, const char *locale, size_t length) {
    /* Stored names are NUL-terminated, so the length check keeps "de" from matching "de_DE". */
    return strlen(entry->locale) == length && memcmp(entry->locale, locale, length) == 0;
}

/* A free entry, else the one used longest ago, closed. */
static calfmt_sql_cache_entry *room(calfmt_sql_cache *cache) {
    calfmt_sql_cache_entry *oldest = &cache->entry[0];
    for (int i = 0; i < CALFMT_SQL_CACHED_LOCALES; i++) {
        calfmt_sql_cache_entry *entry = &cache->entry[i];
        if (entry->formatter == NULL) return entry;
        /* The smallest stamp marks the least recently used entry, because each hit or open takes a
           fresh clock value. */
        if (entry->last_used < oldest->last_used) oldest = entry;
    }
    calfmt_close(oldest->formatter);
    oldest->formatter = NULL;
    cache->generation++;
    return oldest;
}

calfmt_error calfmt_sql_formatter(calfmt_sql_cache *cache, const char *locale, size_t length,
                                  const calfmt_formatter **out) {
    *out = NULL;
    for (int i = 0; i < CALFMT_SQL_CACHED_LOCALES; i++) {
        calfmt_sql_cache_entry *entry = &cache->entry[i];
        if (entry->formatter != NULL && same_locale(entry, locale, length)) {
            entry->last_used = ++cache->clock;
            *out = entry->formatter;
            return CALFMT_OK;
        }
    }
    /* Checked only on a miss: a name over 96 bytes or with a NUL byte cannot be stored. */
    if (length > CALFMT_SQL_LOCALE_MAX || memchr(locale, '\0', length) != NULL) return CALFMT_E_LOCALE;

    char name[CALFMT_SQL_LOCALE_MAX + 1];
    memcpy(name, locale, length);
    name[length] = '\0';
    calfmt_options options;
    memset(&options, 0, sizeof options);
    options.size = sizeof options;
    options.locale = name;
    calfmt_formatter *opened = NULL;
    const calfmt_error error = calfmt_open(&options, &opened);
    if (error != CALFMT_OK) return error;

    calfmt_sql_cache_entry *entry = room(cache);
    entry->formatter = opened;
    memcpy(entry->locale, name, length + 1);
    entry->last_used = ++cache->clock;
    *out = opened;
    return CALFMT_OK;
}

void calfmt_sql_cache_clear(calfmt_sql_cache *cache) {
    for (int i = 0; i < CALFMT_SQL_CACHED_LOCALES; i++) {
        if (cache->entry[i].formatter != NULL) calfmt_close(cache->entry[i].formatter);
        cache->entry[i].formatter = NULL;
    }
    cache->generation++;
}
