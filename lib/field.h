// One field straight into the caller's memory, as the C API renders it: the
// routine validating width and decimals, the field blank where the routine
// leaves it alone, a value's field that does not show it whole reported with
// calfmt's own status (field_outcome).
#pragma once

#include <calfmt/calfmt.h>

#include <cstddef>
#include <cstring>

#include "icu_names.h"
#include "renderer.h"

namespace calfmt::cli {

class FieldWriter {
public:
    FieldWriter(calfmt_routine routine, int32_t width, bool utf8, FieldChecks checks = {})
        : routine_(routine), width_(static_cast<std::size_t>(width)), utf8_(utf8), checks_(checks) {
        std::memset(&request_, 0, sizeof request_);
        request_.width = width;
        request_.width_copy = width;
        request_.flags = CALFMT_FLAG_VALIDATE;
    }

    // Bytes a field may take: the width, or twice it for UTF-8.
    std::size_t field_bytes() const { return utf8_ ? 2 * width_ : width_; }

    // Writes value's field at `out` (room for field_bytes()); returns its length.
    std::size_t write(double value, char *out, calfmt_status &status) const {
        char scratch[kMaxWidth];
        char *field = utf8_ ? scratch : out;
        std::memset(field, ' ', width_);
        calfmt_request request = request_;
        request.value = &value;
        request.field = field;
        status = field_outcome(call_routine(routine_, request, width_), value, field, width_,
                               utf8_ ? kMaxWidth : width_, checks_);
        return utf8_ ? latin1_to_utf8(scratch, width_, out) : width_;
    }

private:
    calfmt_routine routine_;
    std::size_t width_;  // within the format's bounds, so at most kMaxWidth
    bool utf8_;
    FieldChecks checks_;
    calfmt_request request_;
};

}  // namespace calfmt::cli
