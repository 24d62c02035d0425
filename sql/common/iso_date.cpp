// The civil date comes from core/civil.h, the calendar every layer shares,
// and its digits from core/decimal.h, the one decimal writer (a database
// calls this once per row: snprintf took most of a parse's time).
#include "sql/common/iso_date.h"

#include "core/civil.h"
#include "core/decimal.h"

#include <cstdio>

size_t calfmt_sql_iso_date(int64_t day, char out[CALFMT_SQL_ISO_DATE_SIZE]) {
    if (day < calfmt::kCivilFirstDay || day > calfmt::kCivilLastDay) return 0;
    const calfmt::CivilDate date = calfmt::civil_from_days(static_cast<int32_t>(day));
    if (date.year >= 0 && date.year <= 9999) {
        calfmt::put_decimal(out, 4, date.year, 4);
        out[4] = '-';
        calfmt::put_two(out + 5, date.month);
        out[7] = '-';
        calfmt::put_two(out + 8, date.day);
        out[10] = '\0';
        return 10;
    }
    // Beyond four digits, a sign in front (ISO 8601 expanded years).
    const int written =
        std::snprintf(out, CALFMT_SQL_ISO_DATE_SIZE, "%+05d-%02u-%02u", date.year, date.month, date.day);
    return written > 0 ? static_cast<size_t>(written) : 0;
}
