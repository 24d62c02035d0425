#include "dtwkdatx.h"

#include "host_services.h"
#include "timestamp.h"
#include "weekday_date.h"

namespace calfmt {
namespace {

// The texts as the host's service writes them, each cut inside its buffer.
void host_texts(DatePartTexts &out, LocaleTable, double month, double day, double year) {
    out.month_buffer[0] = out.day_buffer[0] = out.year_buffer[0] = '\0';
    host_date_texts(month, day, year, out.month_buffer, out.day_buffer, out.year_buffer);
    take_buffered_texts(out);
}

}  // namespace

// The layout reads the day through the request's value pointer, so the
// pointer is aimed at a day number of this call's own and put back whatever
// the layout returns; the host's value is never written. The texts come
// straight from the host's service: the layout holds whatever a texts source
// writes to its buffers.
calfmt_status fmt_dtwkdatx(calfmt_request *request) {
    calfmt_status status;
    if (!begin_timestamp(request, kDtwkdatxFormat.bounds, status)) return status;
    double *const seconds = request->value;
    double day = day_number(*seconds);
    request->value = &day;
    status = weekday_date_day_first_layout(request, host_texts);
    request->value = seconds;
    return status;
}

}  // namespace calfmt
