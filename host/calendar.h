// The production host's calendar services: proleptic Gregorian, day 0 is
// 1 January 1960, weekday 1 is Sunday. A fractional day value counts as the
// day it falls in (floor). A missing input, or a day the calendar cannot
// place, gives a missing (NaN) answer.
#pragma once

#include "host/locale_texts.h"

namespace calfmt::host::calendar {

double day_of_month(double day);  // 164/5: 1..31
double ordinal_date(double day);  // 164/9: year * 1000 + day of year
double month(double day);         // 164/13: 1..12
double quarter(double day);       // 164/14: 1..4
double weekday(double day);       // 164/18: 1..7, 1 = Sunday
double year(double day);          // 164/20

// 164/21: year, month and day of an ordinal date; all three missing when the
// ordinal date is missing or names no day (day of year 0 or past the year's end).
void split(double *year, double *month, double *day, double ordinal);

// 164/19: zero-terminated month name (from `texts`), day without leading
// zero and year, each cut to its buffer (32, 16 and 8 bytes); empty texts
// for a part that is missing or out of range.
void date_texts(double month, double day, double year, char *month_name32, char *day_text16,
                char *year_text8, const LocaleTexts &texts);

}  // namespace calfmt::host::calendar
