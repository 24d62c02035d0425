// The month name, day text and year text of a date, built by calbasic from
// the host's locale table for its text dates.
#pragma once

namespace calfmt {

// Month name (room for 32 bytes), day text (16) and year text (8), each
// zero-terminated; always returns 0.
int fmt_date_part_texts(double month, double day, double year, char *month_name, char *day_text,
                        char *year_text);

}  // namespace calfmt
