/* calfmt_format and calfmt_try_format: a date, a timestamp or a double as a
 * format's field.
 *
 * The date formats take a day, the timestamp formats (DTWKDATX, DTDATE) its
 * seconds: a date is its midnight, a timestamp its day for the date formats,
 * and a double is taken as it is (days since 1960-01-01, or seconds since its
 * midnight). The field comes back whole, blanks in front included: UTF-8 of
 * the length the library gives. */
#include "sql/postgresql/calfmt_pg.h"

#include "utils/builtins.h"
#include "utils/date.h"
#include "utils/fmgrprotos.h"
#include "utils/timestamp.h"

#include <math.h>

/* The value as calfmt counts it, in the unit of the format; NaN when it has none (infinity). */
typedef double (*calfmt_pg_value_of)(FunctionCallInfo fcinfo, calfmt_unit unit);

static double from_days(double days, calfmt_unit unit) {
    return unit == CALFMT_DAYS ? days : days * CALFMT_PG_SECONDS_PER_DAY;
}

static double date_value(FunctionCallInfo fcinfo, calfmt_unit unit) {
    const DateADT date = PG_GETARG_DATEADT(0);
    if (DATE_NOT_FINITE(date)) return NAN;
    return from_days((double)date + CALFMT_PG_EPOCH_DAYS, unit);
}

static double stamp_value(Timestamp stamp, calfmt_unit unit) {
    if (TIMESTAMP_NOT_FINITE(stamp)) return NAN;
    int64 day = stamp / USECS_PER_DAY;
    int64 micros = stamp % USECS_PER_DAY;
    if (micros < 0) {
        day -= 1;
        micros += USECS_PER_DAY;
    }
    const double days = (double)day + CALFMT_PG_EPOCH_DAYS;
    return unit == CALFMT_DAYS ? days : days * CALFMT_PG_SECONDS_PER_DAY + (double)micros / 1e6;
}

static double timestamp_value(FunctionCallInfo fcinfo, calfmt_unit unit) {
    return stamp_value(PG_GETARG_TIMESTAMP(0), unit);
}

/* The local time of the session's time zone, as PostgreSQL casts it to a timestamp. */
static double timestamptz_value(FunctionCallInfo fcinfo, calfmt_unit unit) {
    const TimestampTz stamp = PG_GETARG_TIMESTAMPTZ(0);
    if (TIMESTAMP_NOT_FINITE(stamp)) return NAN;
    return stamp_value(DatumGetTimestamp(DirectFunctionCall1(timestamptz_timestamp, TimestampTzGetDatum(stamp))), unit);
}

/* calfmt shows a NaN or an infinity as a missing value; SQL has NULL for that, so here they are no value. */
static double double_value(FunctionCallInfo fcinfo, calfmt_unit unit) {
    (void)unit;
    const double value = PG_GETARG_FLOAT8(0);
    return isfinite(value) ? value : NAN;
}

static Datum format_value(FunctionCallInfo fcinfo, calfmt_pg_value_of value_of, PGFunction output,
                          calfmt_pg_on_error on_error) {
    if (PG_ARGISNULL(0) || PG_ARGISNULL(1)) PG_RETURN_NULL();
    const calfmt_sql_call_site *site = calfmt_pg_site(fcinfo, 1, 2, 3);
    const int32 width = calfmt_sql_render_width(site);
    const double value = value_of(fcinfo, site->info.unit);

    /* The field is written straight into the text datum that carries it out. */
    text *result = palloc(VARHDRSZ + site->field_bytes);
    size_t length = 0;
    uint32_t status = 0;
    calfmt_error error = CALFMT_E_VALUES;
    if (!isnan(value))
        error = calfmt_render_prepared(site->render, value, VARDATA(result), site->field_bytes, &length, &status);
    if (error == CALFMT_OK) {
        SET_VARSIZE(result, VARHDRSZ + length);
        PG_RETURN_TEXT_P(result);
    }
    if (error != CALFMT_E_VALUES)
        calfmt_pg_raise(error, on_error == CALFMT_PG_NULL ? "calfmt_try_format" : "calfmt_format");
    if (on_error == CALFMT_PG_NULL) PG_RETURN_NULL();
    ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE),
                    errmsg("calfmt_format: %s cannot be shown as %s at width %d",
                           DatumGetCString(DirectFunctionCall1(output, PG_GETARG_DATUM(0))), site->info.name, width),
                    isnan(value) ? 0 : errdetail("The format's status: %s.", calfmt_status_name(status)),
                    errhint("calfmt_try_format gives NULL instead.")));
    PG_RETURN_NULL();
}

#define CALFMT_PG_FORMAT_ENTRIES(type, value_of, output)                                  \
    PG_FUNCTION_INFO_V1(calfmt_pg_format_##type);                                          \
    Datum calfmt_pg_format_##type(PG_FUNCTION_ARGS) {                                      \
        return format_value(fcinfo, value_of, output, CALFMT_PG_RAISE);                    \
    }                                                                                      \
    PG_FUNCTION_INFO_V1(calfmt_pg_try_format_##type);                                      \
    Datum calfmt_pg_try_format_##type(PG_FUNCTION_ARGS) {                                  \
        return format_value(fcinfo, value_of, output, CALFMT_PG_NULL);                     \
    }

CALFMT_PG_FORMAT_ENTRIES(date, date_value, date_out)
CALFMT_PG_FORMAT_ENTRIES(timestamp, timestamp_value, timestamp_out)
CALFMT_PG_FORMAT_ENTRIES(timestamptz, timestamptz_value, timestamptz_out)
CALFMT_PG_FORMAT_ENTRIES(double, double_value, float8out)
