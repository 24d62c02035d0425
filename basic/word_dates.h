// Dates in words: the weekday date and the word date, each also with the day first.
#pragma once

#include <calfmt/calfmt.h>

namespace calfmt {

calfmt_status fmt_weekday_date(calfmt_request *request);
calfmt_status fmt_weekday_date_day_first(calfmt_request *request);
calfmt_status fmt_word_date(calfmt_request *request);
calfmt_status fmt_word_date_day_first(calfmt_request *request);

// Slot 37 the general way alone: slot 36's text with the day moved in front.
// Slot 37 lays plain texts out from their pieces instead; both give the same
// bytes and status, which the day-first test compares.
calfmt_status word_date_day_first_general(calfmt_request *request);

}  // namespace calfmt
