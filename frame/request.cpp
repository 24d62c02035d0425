/*
 * Handles the two cases that go to the host's missing-value writer; each changes one request field
 * only for that call and puts it back.
 */
#include "frame/request.h"

#include "frame/host_services.h"

namespace calfmt {

ValueCheck common_value_check(calfmt_request *request) {
    const double x = *request->value;
    if (is_missing(x)) {
        // Decimals are saved so the writer sees 0 and the caller gets its own value back.
        const int32_t decimals = request->decimals;
        request->decimals = 0;
        (void)host_write_missing(request);
        request->decimals = decimals;
        return ValueCheck::missing;
    }
    if (in_day_range(x)) return ValueCheck::in_range;
    fill(request->field, request->width, '*');
    request->output_length = request->width;
    return ValueCheck::out_of_range;
}

calfmt_status write_missing_answer(calfmt_request *request, double answer) {
    double *const value = request->value;
    // This points at the by-value parameter only during the call, and is restored so the request
    // never keeps a pointer into this frame.
    request->value = &answer;
    const calfmt_status status = host_write_missing(request);
    request->value = value;
    return status;
}

}  // namespace calfmt
