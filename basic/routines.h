// calbasic's routines, family by family: each family's file (named first)
// defines them, the routine table puts them in their slots. The month
// abbreviations are the layouts' (month_abbrev.h): the timestamp modules
// carry them too.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

// numeric_dates.cpp: dates written in digits: day, month and year in one of three orders, with one
// of five separators or none.
calfmt_status fmt_day_month_year_slash(calfmt_request *request);
calfmt_status fmt_day_month_year_blank(calfmt_request *request);
calfmt_status fmt_day_month_year_colon(calfmt_request *request);
calfmt_status fmt_day_month_year_dash(calfmt_request *request);
calfmt_status fmt_day_month_year_plain(calfmt_request *request);
calfmt_status fmt_day_month_year_dot(calfmt_request *request);
calfmt_status fmt_month_day_year_slash(calfmt_request *request);
calfmt_status fmt_month_day_year_blank(calfmt_request *request);
calfmt_status fmt_month_day_year_colon(calfmt_request *request);
calfmt_status fmt_month_day_year_dash(calfmt_request *request);
calfmt_status fmt_month_day_year_plain(calfmt_request *request);
calfmt_status fmt_month_day_year_dot(calfmt_request *request);
calfmt_status fmt_year_month_day_dash(calfmt_request *request);
calfmt_status fmt_year_month_day_blank(calfmt_request *request);
calfmt_status fmt_year_month_day_colon(calfmt_request *request);
calfmt_status fmt_year_month_day_plain(calfmt_request *request);
calfmt_status fmt_year_month_day_dot(calfmt_request *request);
calfmt_status fmt_year_month_day_slash(calfmt_request *request);

// calendar_parts.cpp: one calendar part as a number: day of month, day of year, ordinal date,
// month, weekday, year, year and quarter.
calfmt_status fmt_day_of_month(calfmt_request *request);
calfmt_status fmt_ordinal_date(calfmt_request *request);
calfmt_status fmt_day_of_year(calfmt_request *request);
calfmt_status fmt_month_number(calfmt_request *request);
calfmt_status fmt_weekday_number(calfmt_request *request);
calfmt_status fmt_year_number(calfmt_request *request);
calfmt_status fmt_year_quarter_q(calfmt_request *request);

// part_names.cpp: one calendar part by name or numeral: weekday and month names from the host's
// texts, the quarter as a digit or in Roman numerals.
calfmt_status fmt_weekday_name(calfmt_request *request);
calfmt_status fmt_month_name(calfmt_request *request);
calfmt_status fmt_quarter_number(calfmt_request *request);
calfmt_status fmt_quarter_roman(calfmt_request *request);

// month_year_quarter.cpp: month and year, year and month, year and quarter (digit or Roman) with
// their separators, and the year with the month abbreviation.
calfmt_status fmt_month_year_m(calfmt_request *request);
calfmt_status fmt_month_year_colon(calfmt_request *request);
calfmt_status fmt_month_year_dash(calfmt_request *request);
calfmt_status fmt_month_year_plain(calfmt_request *request);
calfmt_status fmt_month_year_dot(calfmt_request *request);
calfmt_status fmt_month_year_slash(calfmt_request *request);
calfmt_status fmt_year_month_m(calfmt_request *request);
calfmt_status fmt_year_month_colon(calfmt_request *request);
calfmt_status fmt_year_month_dash(calfmt_request *request);
calfmt_status fmt_year_month_plain(calfmt_request *request);
calfmt_status fmt_year_month_dot(calfmt_request *request);
calfmt_status fmt_year_month_slash(calfmt_request *request);
calfmt_status fmt_year_month_abbrev(calfmt_request *request);  // year_month_abbrev.cpp
calfmt_status fmt_year_quarter_colon(calfmt_request *request);
calfmt_status fmt_year_quarter_dash(calfmt_request *request);
calfmt_status fmt_year_quarter_plain(calfmt_request *request);
calfmt_status fmt_year_quarter_dot(calfmt_request *request);
calfmt_status fmt_year_quarter_slash(calfmt_request *request);
calfmt_status fmt_year_quarter_roman_q(calfmt_request *request);
calfmt_status fmt_year_quarter_roman_colon(calfmt_request *request);
calfmt_status fmt_year_quarter_roman_dash(calfmt_request *request);
calfmt_status fmt_year_quarter_roman_plain(calfmt_request *request);
calfmt_status fmt_year_quarter_roman_dot(calfmt_request *request);
calfmt_status fmt_year_quarter_roman_slash(calfmt_request *request);

// word_dates.cpp: dates in words: the weekday date and the word date, each also with the day
// first.
calfmt_status fmt_weekday_date(calfmt_request *request);
calfmt_status fmt_weekday_date_day_first(calfmt_request *request);
calfmt_status fmt_word_date(calfmt_request *request);
calfmt_status fmt_word_date_day_first(calfmt_request *request);

// era_date.cpp: dates of the Japanese era calendar: era initial, era year, month and day.
calfmt_status fmt_era_date(calfmt_request *request);

}  // namespace calfmt
