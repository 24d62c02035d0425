#include "iso_date.h"

#include <stdio.h>

/* Days since 1970-01-01 to year, month and day in the proleptic Gregorian
 * calendar: count in 400-year eras of 146097 days, each starting on 1 March
 * so the leap day falls at an era-year's end. */
static void civil_from_days(int64_t z, int64_t *year, int *month, int *day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *day = (int)(doy - (153 * mp + 2) / 5 + 1);
    *month = (int)(mp < 10 ? mp + 3 : mp - 9);
    *year = yoe + era * 400 + (*month <= 2);
}

size_t calfmt_sql_iso_date(int64_t day, char out[CALFMT_SQL_ISO_DATE_SIZE]) {
    /* 1960-01-01 is 3653 days before 1970-01-01. */
    int64_t year = 0;
    int month = 0, day_of_month = 0;
    civil_from_days(day - 3653, &year, &month, &day_of_month);
    const int written = year >= 0 && year <= 9999
                            ? snprintf(out, CALFMT_SQL_ISO_DATE_SIZE, "%04lld-%02d-%02d", (long long)year, month,
                                       day_of_month)
                            : snprintf(out, CALFMT_SQL_ISO_DATE_SIZE, "%+05lld-%02d-%02d", (long long)year, month,
                                       day_of_month);
    return written > 0 ? (size_t)written : 0;
}
