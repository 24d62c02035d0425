/* calfmt_formats(): every format, one row each, as the formatter of a locale sees it. */
#include "sql/postgresql/calfmt_pg.h"

#include "funcapi.h"
#include "utils/builtins.h"
#include "utils/tuplestore.h"

PG_FUNCTION_INFO_V1(calfmt_pg_formats);
Datum calfmt_pg_formats(PG_FUNCTION_ARGS) {
    /* A bad or unknown locale in argument 0 raises here, before the result set is set up. */
    const calfmt_formatter *formatter = calfmt_pg_formatter(fcinfo, 0);
    /* The rows go into the tuplestore this attaches to fcinfo->resultinfo, not out through the
       return value. */
    InitMaterializedSRF(fcinfo, 0);
    ReturnSetInfo *result = (ReturnSetInfo *)fcinfo->resultinfo;
    for (int id = 0; id < calfmt_format_count(); id++) {
        calfmt_format_info info;
        const calfmt_error error = calfmt_format_info_of(formatter, id, &info);
        if (error != CALFMT_OK) calfmt_pg_raise(error, "calfmt_formats");
        Datum values[8];
        bool nulls[8] = {false, false, false, false, false, false, false, false};
        values[0] = Int32GetDatum(info.slot);
        /* A format with slot 0 shows NULL in the slot column. */
        nulls[0] = info.slot == 0;
        values[1] = CStringGetTextDatum(info.name);
        values[2] = CStringGetTextDatum(info.module);
        values[3] = Int32GetDatum(info.min_width);
        values[4] = Int32GetDatum(info.max_width);
        values[5] = Int32GetDatum(info.default_width);
        values[6] = Int32GetDatum(info.max_decimals);
        /* Any unit other than CALFMT_SECONDS is shown as "days". */
        values[7] = CStringGetTextDatum(info.unit == CALFMT_SECONDS ? "seconds" : "days");
        tuplestore_putvalues(result->setResult, result->setDesc, values, nulls);
    }
    /* With a materialized set, PostgreSQL reads the rows from the tuplestore and ignores this
       Datum. */
    return (Datum)0;
}
