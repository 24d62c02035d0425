#include "stamp/dtwkdatx.h"

#include "layouts/text_date.h"
#include "stamp/timestamp.h"

namespace calfmt {

// The day-first weekday date with the texts straight from the host's
// service: the layout holds whatever a texts source writes to its buffers.
calfmt_status fmt_dtwkdatx(calfmt_request *request) {
    return render_timestamp_day(request, kDtwkdatxFormat.bounds, [](calfmt_request *day_request) {
        return text_date_layout<kWeekdayDate, DayPlace::first>(day_request, host_date_part_texts);
    });
}

}  // namespace calfmt
