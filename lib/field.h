// One field straight into the caller's memory, as the C API renders it: the
// routine validating width and decimals, the field blank where the routine
// leaves it alone, a value's field that does not show it whole reported with
// calfmt's own status (field_outcome).
#pragma once

#include <calfmt/calfmt.h>

#include <cstddef>
#include <cstring>

#include "host/char_code.h"
#include "lib/renderer.h"

namespace calfmt::lib {

class FieldWriter {
public:
    // `code`: the locale's code, whose fields turn into UTF-8; null where
    // every byte stands for itself.
    FieldWriter(calfmt_routine routine, int32_t width, const host::CharCode *code, FieldChecks checks = {})
        : routine_(routine), width_(static_cast<std::size_t>(width)), code_(code), checks_(checks) {
        std::memset(&request_, 0, sizeof request_);
        request_.width = width;
        request_.width_copy = width;
        request_.flags = CALFMT_FLAG_VALIDATE;
    }

    // Bytes a field may take: the width, or for UTF-8 the width times the
    // longest character of the code.
    std::size_t field_bytes() const { return code_ != nullptr ? code_->max_char_bytes() * width_ : width_; }

    // Writes value's field at `out` (room for field_bytes()); returns its length.
    std::size_t write(double value, char *out, calfmt_status &status) const {
        char scratch[kMaxWidth];
        const bool utf8 = code_ != nullptr;
        char *field = utf8 ? scratch : out;
        std::memset(field, ' ', width_);
        calfmt_request request = request_;
        request.value = &value;
        request.field = field;
        status = field_outcome(call_routine(routine_, request, width_), value, field, width_,
                               utf8 ? kMaxWidth : width_, checks_);
        return utf8 ? code_->to_utf8(scratch, width_, out) : width_;
    }

private:
    calfmt_routine routine_;
    std::size_t width_;  // within the format's bounds, so at most kMaxWidth
    const host::CharCode *code_;
    FieldChecks checks_;
    calfmt_request request_;
};

}  // namespace calfmt::lib
