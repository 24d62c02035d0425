/*
 * Resolves a call site's format, width and locale to a cached formatter and a prepared render, and
 * on request a prepared parse. calfmt_sql_resolve returns at once when the remembered texts, width
 * and cache generation all match. Otherwise it clears the formatter first, so an early error
 * leaves the site unresolved, and sets the formatter last, after every other field.
 * calfmt_sql_prepared_parse needs a resolved site and prepares a parse again only when the pivot
 * changes.
 */
#include "sql/common/call_site.h"

#include <string.h>

static int holds(const calfmt_sql_call_site *site, const calfmt_sql_cache *cache, const char *format,
                 size_t format_length, int32_t width, const char *locale, size_t locale_length) {
    /* A new generation means the cache closed a formatter, so the remembered pointer may be stale
       even when the texts match. */
    return site->formatter != NULL && site->generation == cache->generation && site->width == width &&
           site->format_length == format_length && memcmp(site->format_text, format, format_length) == 0 &&
           site->locale_length == locale_length && memcmp(site->locale_text, locale, locale_length) == 0;
}

calfmt_error calfmt_sql_resolve(calfmt_sql_call_site *site, calfmt_sql_cache *cache, const char *format,
                                size_t format_length, int32_t width, const char *locale, size_t locale_length) {
    if (holds(site, cache, format, format_length, width, locale, locale_length)) return CALFMT_OK;
    site->formatter = NULL;
    /* The name goes into a NUL-terminated buffer for calfmt_find_format, so a name longer than 63
       bytes or holding a NUL byte is refused before any lookup. */
    if (format_length > CALFMT_SQL_FORMAT_MAX || memchr(format, '\0', format_length) != NULL)
        return CALFMT_E_FORMAT;

    const calfmt_formatter *formatter = NULL;
    calfmt_error error = calfmt_sql_formatter(cache, locale, locale_length, &formatter);
    if (error != CALFMT_OK) return error;
    memcpy(site->format_text, format, format_length);
    site->format_text[format_length] = '\0';
    int id = 0;
    error = calfmt_find_format(formatter, site->format_text, &id);
    if (error != CALFMT_OK) return error;
    calfmt_format_info info;
    error = calfmt_format_info_of(formatter, id, &info);
    if (error != CALFMT_OK) return error;
    /* Width 0 skips the bounds check; with bounds 8 to 10, a width of 12 gives CALFMT_E_WIDTH. */
    if (width != 0 && (width < info.min_width || width > info.max_width)) return CALFMT_E_WIDTH;
    const calfmt_prepared_render *render = NULL;
    error = calfmt_prepare_render(formatter, id, width, &render);
    if (error != CALFMT_OK) return error;

    site->generation = cache->generation;
    site->format = id;
    site->width = width;
    site->info = info;
    site->render = render;
    site->field_bytes = calfmt_prepared_field_bytes(render);
    /* A new format or width makes any parse prepared for the old one wrong, so it is dropped. */
    site->parse = NULL;
    site->format_length = format_length;
    memcpy(site->locale_text, locale, locale_length);
    site->locale_text[locale_length] = '\0';
    site->locale_length = locale_length;
    site->formatter = formatter;
    return CALFMT_OK;
}

calfmt_error calfmt_sql_prepared_parse(calfmt_sql_call_site *site, int32_t pivot, const calfmt_prepared_parse **out) {
    if (site->parse == NULL || site->parse_pivot != pivot) {
        calfmt_parse_settings settings;
        memset(&settings, 0, sizeof settings);
        settings.size = sizeof settings;
        settings.pivot = pivot;
        const calfmt_prepared_parse *parse = NULL;
        const calfmt_error error = calfmt_prepare_parse(site->formatter, site->format, site->width, &settings, &parse);
        if (error != CALFMT_OK) return error;
        site->parse = parse;
        site->parse_pivot = pivot;
    }
    *out = site->parse;
    return CALFMT_OK;
}
