/* The PostgreSQL door: what its sources share.
 *
 * Each backend (and each parallel worker, a backend of its own) keeps its
 * formatters, one per locale, for its whole life; each call site keeps what
 * it resolved in fn_extra. Errors leave through ereport only after every
 * libcalfmt call has returned: nothing jumps across the library's frames. */
#ifndef CALFMT_PG_H
#define CALFMT_PG_H

/* The server's headers first, as PostgreSQL asks of every source. */
#include "postgres.h"
#include "fmgr.h"

#include "sql/common/call_site.h"

/* Days from 1960-01-01 (calfmt's day 0) to 2000-01-01 (PostgreSQL's). */
#define CALFMT_PG_EPOCH_DAYS 14610
#define CALFMT_PG_SECONDS_PER_DAY 86400.0

/* What a failed value or text does: an error, or NULL for the try_ variants. */
typedef enum calfmt_pg_on_error { CALFMT_PG_RAISE, CALFMT_PG_NULL } calfmt_pg_on_error;

/* The call site of this call, resolved for the format in argument
 * `format_arg`, the width in `width_arg` and the locale in `locale_arg`
 * (NULL width and locale: none asked). A bad argument raises an error
 * (22023, or the library's trouble). */
calfmt_sql_call_site *calfmt_pg_site(FunctionCallInfo fcinfo, int format_arg, int width_arg, int locale_arg);

/* Whether the call site's format, width and locale and argument `arg` are
 * constants of the query: the same on every row. */
bool calfmt_pg_site_is_constant(FunctionCallInfo fcinfo, int arg);

/* The backend's formatter for the locale in argument `locale_arg` (NULL or '': English names). */
const calfmt_formatter *calfmt_pg_formatter(FunctionCallInfo fcinfo, int locale_arg);

/* Raises the error of a failed libcalfmt call: `function` names the SQL function. */
void calfmt_pg_raise(calfmt_error error, const char *function) pg_attribute_noreturn();

#endif
