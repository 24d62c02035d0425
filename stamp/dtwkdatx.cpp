#include "dtwkdatx.h"

#include "host_services.h"
#include "timestamp.h"
#include "weekday_date.h"

namespace calfmt {
namespace {

// The buffers the host's date-texts service fills: month name, day, year.
constexpr int kMonthNameBytes = 32;
constexpr int kDayTextBytes = 16;
constexpr int kYearTextBytes = 8;

// The host's texts held to their buffers before the layout reads them: a
// service that writes nothing leaves empty texts, and a text that fills its
// buffer without a zero byte ends at the buffer's last byte.
void bounded_host_date_texts(double month, double day, double year, char *month_name,
                             char *day_text, char *year_text) {
    month_name[0] = day_text[0] = year_text[0] = '\0';
    host_date_texts(month, day, year, month_name, day_text, year_text);
    month_name[kMonthNameBytes - 1] = '\0';
    day_text[kDayTextBytes - 1] = '\0';
    year_text[kYearTextBytes - 1] = '\0';
}

}  // namespace

// The layout reads the day through the request's value pointer, so the
// pointer is aimed at a day number of this call's own and put back whatever
// the layout returns; the host's value is never written.
calfmt_status fmt_dtwkdatx(calfmt_request *request) {
    calfmt_status status;
    if (!begin_timestamp(request, kDtwkdatxFormat.bounds, status)) return status;
    double *const seconds = request->value;
    double day = day_number(*seconds);
    request->value = &day;
    status = weekday_date_day_first_layout(request, bounded_host_date_texts);
    request->value = seconds;
    return status;
}

}  // namespace calfmt
