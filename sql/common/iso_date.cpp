// The civil date comes from core/civil.h, the calendar every layer shares.
#include "sql/common/iso_date.h"

#include "core/civil.h"

#include <cstdio>

size_t calfmt_sql_iso_date(int64_t day, char out[CALFMT_SQL_ISO_DATE_SIZE]) {
    if (day < calfmt::kCivilFirstDay || day > calfmt::kCivilLastDay) return 0;
    const calfmt::CivilDate date = calfmt::civil_from_days(static_cast<int32_t>(day));
    // Four digits for years 0..9999; beyond, a sign in front (ISO 8601 expanded years).
    const int written =
        date.year >= 0 && date.year <= 9999
            ? std::snprintf(out, CALFMT_SQL_ISO_DATE_SIZE, "%04d-%02u-%02u", date.year, date.month, date.day)
            : std::snprintf(out, CALFMT_SQL_ISO_DATE_SIZE, "%+05d-%02u-%02u", date.year, date.month, date.day);
    return written > 0 ? static_cast<size_t>(written) : 0;
}
