/* What one SQL call site asks for (a format, a width, a locale), resolved to
 * a formatter and a format once and remembered.
 *
 * A query calls the function once per row, almost always with the same
 * format, width and locale; comparing those few bytes with the last call's is
 * much cheaper than finding the format and the formatter again. PostgreSQL
 * keeps one per call site (fn_extra), SQLite one per statement argument. */
#ifndef CALFMT_SQL_CALL_SITE_H
#define CALFMT_SQL_CALL_SITE_H

#include "sql/common/formatter_cache.h"

#include <calfmt/libcalfmt.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Format names are short ("day_month_year_slash", "fmt_..." or a slot); longer is no format. */
#define CALFMT_SQL_FORMAT_MAX 63

typedef struct calfmt_sql_call_site {
    const calfmt_formatter *formatter; /* NULL until resolved */
    unsigned long generation;          /* the cache's, when resolved */
    int format;                        /* the format's id */
    int32_t width;                     /* as asked: 0 for none */
    calfmt_format_info info;
    const calfmt_prepared_render *render; /* the format at the render width, checked once */
    size_t field_bytes;                   /* the most bytes its field takes */
    const calfmt_prepared_parse *parse;   /* NULL until calfmt_sql_prepared_parse */
    int32_t parse_pivot;                  /* the pivot `parse` reads with */
    size_t format_length;
    char format_text[CALFMT_SQL_FORMAT_MAX + 1];
    size_t locale_length;
    char locale_text[CALFMT_SQL_LOCALE_MAX + 1];
} calfmt_sql_call_site;

/* Resolves (format, width, locale) unless `site` holds them already. width 0:
 * none asked; any other width must lie within the format's bounds. Errors:
 * CALFMT_E_FORMAT (no such format, or a name too long), CALFMT_E_WIDTH, and
 * those of calfmt_sql_formatter. On an error the site is left unresolved. */
calfmt_error calfmt_sql_resolve(calfmt_sql_call_site *site, calfmt_sql_cache *cache, const char *format,
                                size_t format_length, int32_t width, const char *locale, size_t locale_length);

/* The site's parse with `pivot` (0: none asked), prepared now when the site
 * holds none or one for another pivot. The formatter keeps every parse
 * prepared until it closes, so this is for a call site whose format, width,
 * locale and pivot stay the same from row to row; where any of them changes,
 * calfmt_parse (with its bounded cache) is the way. Errors: those of
 * calfmt_prepare_parse. */
calfmt_error calfmt_sql_prepared_parse(calfmt_sql_call_site *site, int32_t pivot, const calfmt_prepared_parse **out);

/* The width a render uses: the one asked, else the format's default. */
static inline int32_t calfmt_sql_render_width(const calfmt_sql_call_site *site) {
    return site->width != 0 ? site->width : site->info.default_width;
}

#ifdef __cplusplus
}
#endif

#endif
