// Dates in words: the weekday date and the word date, each also with the day first.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

calfmt_status fmt_weekday_date(calfmt_request *request);
calfmt_status fmt_weekday_date_day_first(calfmt_request *request);
calfmt_status fmt_word_date(calfmt_request *request);
calfmt_status fmt_word_date_day_first(calfmt_request *request);

}  // namespace calfmt
