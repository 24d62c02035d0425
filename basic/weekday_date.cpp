#include "weekday_date.h"

#include "request.h"

namespace calfmt {

calfmt_status weekday_date_layout(calfmt_request *request, DatePartTextsFn /*texts*/) {
    fill(request->field, request->width, '*');
    request->output_length = request->width;
    return ST_VALUE_OUT_OF_RANGE;
}

calfmt_status weekday_date_day_first_layout(calfmt_request *request, DatePartTextsFn texts) {
    return weekday_date_layout(request, texts);
}

}  // namespace calfmt
