#include "lib/renderer.h"

#include <algorithm>

#include "lib/icu_names.h"
#include "host/statuses.h"

namespace calfmt::lib {

Renderer::Renderer(calfmt_routine routine, int32_t width, int32_t decimals, bool validate, bool utf8_out)
    : routine_(routine), width_(width), field_bytes_(static_cast<std::size_t>(std::clamp(width, 0, kMaxWidth))),
      utf8_out_(utf8_out) {
    std::memset(&request_, 0, sizeof request_);
    request_.width = width;
    request_.decimals = decimals;
    request_.width_copy = width;
    request_.flags = validate ? CALFMT_FLAG_VALIDATE : 0;
}

// Latin-1 fields are rendered aside and widened on the way out.
calfmt_status Renderer::render_utf8(double value, Buffer &out) const {
    char scratch[kMaxWidth];
    std::memset(scratch, ' ', field_bytes_);
    calfmt_request request = request_;
    request.value = &value;
    request.field = scratch;
    calfmt_status status = routine_(&request);
    if (status == ST_OK && value == value && holds_asterisk(scratch, field_bytes_, field_bytes_)) status = kDoesNotFit;
    const std::size_t n = trim_ ? trim(scratch, field_bytes_) : field_bytes_;
    out.commit(latin1_to_utf8(scratch, n, out.reserve(2 * n)));
    return status;
}

std::size_t Renderer::trim(char *field, std::size_t n) {
    std::size_t begin = 0;
    while (begin < n && field[begin] == ' ') ++begin;
    while (n > begin && field[n - 1] == ' ') --n;
    if (begin > 0) std::memmove(field, field + begin, n - begin);
    return n - begin;
}

calfmt_status Renderer::render(double value, std::string &text) const {
    Buffer out(2 * kMaxWidth);
    const calfmt_status status = render(value, out);
    text.assign(out.data(), out.size());
    return status;
}

std::string status_name(calfmt_status status) { return host::status_name(status); }

std::string outcome_text(calfmt_status status, int32_t width) {
    if (status == kDoesNotFit) return "does not fit in " + std::to_string(width) + " characters";
    return status_name(status);
}

}  // namespace calfmt::lib
