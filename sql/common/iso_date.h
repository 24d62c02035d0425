/* A day as calfmt counts it (days since 1960-01-01, proleptic Gregorian) as
 * an ISO 8601 date text: yyyy-mm-dd for years 0..9999, else the year with a
 * sign and at least four digits (-0044-03-15, +20000-01-01). */
#ifndef CALFMT_SQL_ISO_DATE_H
#define CALFMT_SQL_ISO_DATE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room for the longest: a sign, five year digits, "-mm-dd" and a NUL. */
#define CALFMT_SQL_ISO_DATE_SIZE 16

/* Writes the date and a NUL into out; returns its length. 0 (nothing
 * written) for a day outside the years -32767..32767, far beyond any the
 * formats show (1582..20000). */
size_t calfmt_sql_iso_date(int64_t day, char out[CALFMT_SQL_ISO_DATE_SIZE]);

#ifdef __cplusplus
}
#endif

#endif
