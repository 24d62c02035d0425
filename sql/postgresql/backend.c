/* The backend's formatters, a call site's resolution and the errors of bad arguments. */
#include "sql/postgresql/calfmt_pg.h"

#include "miscadmin.h"
#include "nodes/pg_list.h"
#include "nodes/primnodes.h"
#include "utils/builtins.h"
#include "utils/lsyscache.h"

PG_MODULE_MAGIC;

/* Lives as long as the backend: a formatter is opened once per backend and locale. */
static calfmt_sql_cache backend_cache;

void _PG_init(void);

/* Loaded into the postmaster (shared_preload_libraries), the extension opens
 * the English formatter there: every backend and parallel worker forked from
 * it then starts with the modules bound, where it would otherwise load the
 * library and open its formatter on its first call (some 10 to 40 ms, paid
 * again by each worker of each parallel query). Loaded anywhere else, it
 * opens what it needs on first use. */
void _PG_init(void) {
    if (!process_shared_preload_libraries_in_progress) return;
    const calfmt_formatter *formatter = NULL;
    if (calfmt_sql_formatter(&backend_cache, "", 0, &formatter) != CALFMT_OK)
        ereport(LOG, (errmsg("calfmt: no formatter opened in advance (each backend will try on its first call): %s",
                             calfmt_last_error_message())));
}

void calfmt_pg_raise(calfmt_error error, const char *function) {
    int code;
    switch (error) {
    case CALFMT_E_FORMAT:
    case CALFMT_E_WIDTH:
    case CALFMT_E_LOCALE:
    case CALFMT_E_ARGUMENT:
        code = ERRCODE_INVALID_PARAMETER_VALUE;
        break;
    case CALFMT_E_NO_MODULES:
    case CALFMT_E_NO_ICU:
        code = ERRCODE_UNDEFINED_FILE;
        break;
    case CALFMT_E_MEMORY:
        code = ERRCODE_OUT_OF_MEMORY;
        break;
    case CALFMT_E_LIMIT:
    case CALFMT_E_THREADS:
        code = ERRCODE_INSUFFICIENT_RESOURCES;
        break;
    default:
        code = ERRCODE_EXTERNAL_ROUTINE_EXCEPTION;
        break;
    }
    const char *message = calfmt_last_error_message();
    ereport(ERROR, (errcode(code), errmsg("%s: %s", function, message[0] != '\0' ? message : calfmt_error_name(error))));
    pg_unreachable();
}

/* The argument's bytes, or none for a NULL. */
static const char *text_argument(FunctionCallInfo fcinfo, int arg, size_t *length) {
    if (arg < 0 || PG_ARGISNULL(arg)) {
        *length = 0;
        return "";
    }
    text *t = PG_GETARG_TEXT_PP(arg);
    *length = VARSIZE_ANY_EXHDR(t);
    return VARDATA_ANY(t);
}

static const char *function_name(FunctionCallInfo fcinfo) {
    return get_func_name(fcinfo->flinfo->fn_oid);
}

/* A locale the library was never asked about (too long for any ICU name) has no message of its own. */
static void raise_locale_error(const char *function, const char *locale, size_t locale_length) {
    if (locale_length > CALFMT_SQL_LOCALE_MAX)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("%s: no locale \"%.*s...\"", function, 100, locale)));
}

const calfmt_formatter *calfmt_pg_formatter(FunctionCallInfo fcinfo, int locale_arg) {
    size_t locale_length = 0;
    const char *locale = text_argument(fcinfo, locale_arg, &locale_length);
    const calfmt_formatter *formatter = NULL;
    const calfmt_error error = calfmt_sql_formatter(&backend_cache, locale, locale_length, &formatter);
    if (error == CALFMT_OK) return formatter;
    const char *function = function_name(fcinfo);
    if (error == CALFMT_E_LOCALE) raise_locale_error(function, locale, locale_length);
    calfmt_pg_raise(error, function);
}

/* Whether argument `arg` of the call is a constant of the query (a literal,
 * or a default the planner filled in): the same value on every row. */
static bool constant_argument(FunctionCallInfo fcinfo, int arg) {
    const Node *call = fcinfo->flinfo->fn_expr;
    if (call == NULL || !IsA(call, FuncExpr)) return false;
    const List *args = ((const FuncExpr *)call)->args;
    return arg < list_length(args) && IsA(list_nth(args, arg), Const);
}

/* A call site and what the backend knows of its arguments. */
typedef struct calfmt_pg_call_site {
    calfmt_sql_call_site site;
    /* Format, width and locale are constants of the query: once resolved,
     * the site holds them for every row, as long as its formatter is open. */
    bool constant_arguments;
} calfmt_pg_call_site;

calfmt_sql_call_site *calfmt_pg_site(FunctionCallInfo fcinfo, int format_arg, int width_arg, int locale_arg) {
    calfmt_pg_call_site *pg_site = fcinfo->flinfo->fn_extra;
    if (pg_site == NULL) {
        pg_site = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof *pg_site);
        pg_site->constant_arguments = constant_argument(fcinfo, format_arg) && constant_argument(fcinfo, width_arg) &&
                                      constant_argument(fcinfo, locale_arg);
        fcinfo->flinfo->fn_extra = pg_site;
    }
    calfmt_sql_call_site *site = &pg_site->site;
    if (pg_site->constant_arguments && site->formatter != NULL && site->generation == backend_cache.generation)
        return site;
    size_t format_length = 0, locale_length = 0;
    const char *format = text_argument(fcinfo, format_arg, &format_length);
    const char *locale = text_argument(fcinfo, locale_arg, &locale_length);
    const int32 width = PG_ARGISNULL(width_arg) ? 0 : PG_GETARG_INT32(width_arg);

    const calfmt_error error =
        calfmt_sql_resolve(site, &backend_cache, format, format_length, width, locale, locale_length);
    if (error == CALFMT_OK) return site;
    const char *function = function_name(fcinfo);
    if (error == CALFMT_E_FORMAT)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("%s: no format \"%.*s\"", function, (int)Min(format_length, 100), format),
                        errhint("SELECT name FROM calfmt_formats() lists them; a slot number 1..64 works too.")));
    if (error == CALFMT_E_WIDTH)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("%s: width %d is outside the widths of %s", function, width, site->format_text),
                        errhint("calfmt_formats() gives each format's min_width and max_width.")));
    if (error == CALFMT_E_LOCALE) raise_locale_error(function, locale, locale_length);
    calfmt_pg_raise(error, function);
}

bool calfmt_pg_site_is_constant(FunctionCallInfo fcinfo, int arg) {
    const calfmt_pg_call_site *pg_site = fcinfo->flinfo->fn_extra;
    return pg_site != NULL && pg_site->constant_arguments && constant_argument(fcinfo, arg);
}
