// calbasic's text dates: the weekday date and the word date, each also with
// the day first, as text_date.h describes them, with the month name, day
// and year texts built from the host's locale table.
#include "basic/date_part_texts.h"
#include "basic/routines.h"
#include "layouts/text_date.h"

namespace calfmt {

calfmt_status fmt_weekday_date(calfmt_request *request) {
    return text_date_layout<kWeekdayDate, DayPlace::after_month>(request, fmt_date_part_texts);
}

calfmt_status fmt_weekday_date_day_first(calfmt_request *request) {
    return text_date_layout<kWeekdayDate, DayPlace::first>(request, fmt_date_part_texts);
}

calfmt_status fmt_word_date(calfmt_request *request) {
    return text_date_layout<kWordDate, DayPlace::after_month>(request, fmt_date_part_texts);
}

calfmt_status fmt_word_date_day_first(calfmt_request *request) {
    return text_date_layout<kWordDate, DayPlace::first>(request, fmt_date_part_texts);
}

}  // namespace calfmt
