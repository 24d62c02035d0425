#include "pending.h"

#include "request.h"

namespace calfmt {

calfmt_status fmt_pending(calfmt_request *request) {
    fill(request->field, request->width, '*');
    request->output_length = request->width;
    return ST_VALUE_OUT_OF_RANGE;
}

}  // namespace calfmt
