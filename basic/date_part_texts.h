// The month name, day text and year text of a date, built by calbasic from
// the host's locale table for its text dates.
#pragma once

#include "frame/host_services.h"
#include "layouts/text_date.h"

namespace calfmt {

// calbasic's texts source: the month's name as the table holds it (cut at 31
// characters or a zero byte), the day and the year in digits.
void fmt_date_part_texts(DatePartTexts &out, LocaleTable table, double month, double day, double year);

}  // namespace calfmt
