// The weekday-date layouts: weekday, month day, year; and the same text with
// the day in front of the month. One source, compiled into calbasic and into
// the DTWKDATX module; what differs between them is where the month name, day
// text and year text come from, and that is passed in.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

// Fills the month name (32 bytes), day text (16) and year text (8) of a date
// as zero-terminated texts: calbasic builds them from the locale table, the
// DTWKDATX module asks the host's date-texts service.
using DatePartTextsFn = void (*)(double month, double day, double year, char *month_name,
                                 char *day_text, char *year_text);

// Slot 33's layout with the given texts source.
calfmt_status weekday_date_layout(calfmt_request *request, DatePartTextsFn texts);

// Slot 34's layout: slot 33's text with the day moved in front of the month.
calfmt_status weekday_date_day_first_layout(calfmt_request *request, DatePartTextsFn texts);

}  // namespace calfmt
