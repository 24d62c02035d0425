#include "request.h"

#include "host_services.h"

namespace calfmt {
namespace {

// Day 0 is 1 January 1960; the calendar runs from 1582 to the end of 19999.
constexpr double kFirstDay = -138061.0;
constexpr double kEndDay = 6589336.0;
constexpr double kSecondsPerDay = 86400.0;

bool in_range(double x, int kind) {
    switch (kind) {
    case kind_days:
        return x >= kFirstDay && x < kEndDay;
    case kind_seconds:
    case kind_seconds_alt:
        return x >= kFirstDay * kSecondsPerDay && x < kEndDay * kSecondsPerDay;
    default:
        return true;
    }
}

}  // namespace

ValueCheck common_value_check(calfmt_request *request, int kind) {
    const double x = *request->value;
    if (is_missing(x)) {
        const int32_t decimals = request->decimals;
        request->decimals = 0;
        (void)host_write_missing(request);
        request->decimals = decimals;
        return ValueCheck::missing;
    }
    if (in_range(x, kind)) return ValueCheck::in_range;
    fill(request->field, request->width, '*');
    request->output_length = request->width;
    return ValueCheck::out_of_range;
}

calfmt_status write_missing_answer(calfmt_request *request, double answer) {
    double *const value = request->value;
    request->value = &answer;
    const calfmt_status status = host_write_missing(request);
    request->value = value;
    return status;
}

}  // namespace calfmt
