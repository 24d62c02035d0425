/* calfmt_parse and calfmt_try_parse: a text in a format back to its date.
 *
 * The text is read as it is, blanks in front included (a field is read at the
 * width it has). A text that names a month, a quarter or a year gives its
 * first day; calfmt's missing-value text (".") gives NULL. A text that is no
 * date of the format is an error (22007), a text shaped right for a day that
 * does not exist (30 February) or a day outside PostgreSQL's dates one of
 * 22008; the try variant gives NULL for both. */
#include "sql/postgresql/calfmt_pg.h"

#include "datatype/timestamp.h"
#include "mb/pg_wchar.h"
#include "utils/builtins.h"
#include "utils/date.h"

#include <math.h>

/* Enough of a text to recognise it in a message, cut at a character's edge. */
#define CALFMT_PG_SHOWN_BYTES 100

static int is_field_overflow(uint32_t status) {
    return status == CALFMT_PARSE_NO_SUCH_DAY || status == CALFMT_PARSE_NO_DAY;
}

/* The site's prepared parse for `pivot` where the format, width, locale and
 * pivot are constants of the query (the formatter keeps each parse prepared
 * for as long as it lives, so one per changing value would pile up); NULL
 * elsewhere, and calfmt_parse finds the parser on each call. */
static const calfmt_prepared_parse *prepared_parse(FunctionCallInfo fcinfo, calfmt_sql_call_site *site, int32 pivot,
                                                   const char *function) {
    if (site->parse != NULL && site->parse_pivot == pivot) return site->parse;
    if (!calfmt_pg_site_is_constant(fcinfo, 3)) return NULL;
    const calfmt_prepared_parse *parse = NULL;
    const calfmt_error error = calfmt_sql_prepared_parse(site, pivot, &parse);
    if (error != CALFMT_OK) calfmt_pg_raise(error, function);
    return parse;
}

static Datum parse_text(FunctionCallInfo fcinfo, calfmt_pg_on_error on_error) {
    if (PG_ARGISNULL(0) || PG_ARGISNULL(1)) PG_RETURN_NULL();
    const char *function = on_error == CALFMT_PG_NULL ? "calfmt_try_parse" : "calfmt_parse";
    calfmt_sql_call_site *site = calfmt_pg_site(fcinfo, 1, 2, 4);
    text *input = PG_GETARG_TEXT_PP(0);
    const char *bytes = VARDATA_ANY(input);
    const int length = (int)VARSIZE_ANY_EXHDR(input);

    calfmt_parse_settings settings;
    memset(&settings, 0, sizeof settings);
    settings.size = sizeof settings;
    if (!PG_ARGISNULL(3)) {
        settings.pivot = PG_GETARG_INT32(3);
        /* 0 is the library's "no pivot given"; year 0 as a pivot is no window a two-digit year can mean. */
        if (settings.pivot == 0 || settings.pivot < -999999 || settings.pivot > 999999)
            ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                            errmsg("%s: pivot %d: give a year within -999999..999999 other than 0", function,
                                   settings.pivot)));
    }
    calfmt_parsed parsed;
    const calfmt_prepared_parse *prepared = prepared_parse(fcinfo, site, settings.pivot, function);
    const calfmt_error error =
        prepared != NULL
            ? calfmt_parse_prepared(prepared, bytes, (size_t)length, &parsed)
            : calfmt_parse(site->formatter, site->format, site->width, bytes, (size_t)length, &settings, &parsed);
    if (error != CALFMT_OK && error != CALFMT_E_VALUES) calfmt_pg_raise(error, function);

    if (parsed.status == CALFMT_PARSE_OK) {
        const double day = parsed.day - CALFMT_PG_EPOCH_DAYS;
        if (isfinite(day) && day >= INT32_MIN && day <= INT32_MAX && IS_VALID_DATE((int32)day))
            PG_RETURN_DATEADT((DateADT)day);
    }
    if (parsed.status == CALFMT_PARSE_MISSING) PG_RETURN_NULL();
    const char *why = parsed.status == CALFMT_PARSE_OK ? "outside PostgreSQL's dates"
                                                        : calfmt_parse_status_name(parsed.status);
    const int code = parsed.status == CALFMT_PARSE_OK || is_field_overflow(parsed.status)
                         ? ERRCODE_DATETIME_VALUE_OUT_OF_RANGE
                         : ERRCODE_INVALID_DATETIME_FORMAT;
    if (on_error == CALFMT_PG_NULL) PG_RETURN_NULL();
    const int shown = pg_mbcliplen(bytes, length, CALFMT_PG_SHOWN_BYTES);
    char at_width[32] = "";
    if (parsed.width > 0) snprintf(at_width, sizeof at_width, " at width %d", (int)parsed.width);
    ereport(ERROR, (errcode(code),
                    errmsg("%s: \"%.*s%s\" is no date of %s%s: %s", function, shown, bytes,
                           shown < length ? "..." : "", site->info.name, at_width, why),
                    errhint("calfmt_try_parse gives NULL instead.")));
    PG_RETURN_NULL();
}

PG_FUNCTION_INFO_V1(calfmt_pg_parse);
Datum calfmt_pg_parse(PG_FUNCTION_ARGS) {
    return parse_text(fcinfo, CALFMT_PG_RAISE);
}

PG_FUNCTION_INFO_V1(calfmt_pg_try_parse);
Datum calfmt_pg_try_parse(PG_FUNCTION_ARGS) {
    return parse_text(fcinfo, CALFMT_PG_NULL);
}
