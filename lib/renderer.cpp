/*
 * Renders one routine's fields into a Buffer and names statuses for messages. Without a code, the
 * header's inline render writes straight into the buffer. With a code, render_utf8 renders into a
 * stack scratch area first and then converts it to UTF-8. Both paths may trim blanks, and the
 * string overload goes through the Buffer path.
 */
#include "lib/renderer.h"

#include <algorithm>

#include "host/char_code.h"
#include "host/statuses.h"

namespace calfmt::lib {

// field_bytes_ is the width clamped to 0..kMaxWidth: a width of -3 gives 0, and 2000 gives 1024.
// Checks come from the format only when one is given.
Renderer::Renderer(calfmt_routine routine, int32_t width, int32_t decimals, bool validate,
                   const host::CharCode *code, const host::FormatInfo *format)
    : field_(routine, width, format != nullptr ? field_checks(*format, width) : FieldChecks{}, decimals, validate),
      field_bytes_(static_cast<std::size_t>(std::clamp(width, 0, kMaxWidth))), code_(code) {}

// Fields in the locale's code are rendered aside and turned into UTF-8 on
// the way out.
calfmt_status Renderer::render_utf8(double value, Buffer &out) const {
    char scratch[kMaxWidth];
    const calfmt_status status = field_.render_shared(value, scratch, sizeof scratch);
    const std::size_t n = trim_ ? trim(scratch, field_bytes_) : field_bytes_;
    // Room is the code's widest character per byte plus 4: a 10-byte field at 3 bytes each
    // reserves 34. to_utf8's result is the byte count committed.
    out.commit(code_->to_utf8(scratch, n, out.reserve(code_->max_char_bytes() * n + 4)));
    return status;
}

// With "  ab " and n 5: begin stops at 2 and n drops to 4, so 2 bytes move and 2 is returned. An
// all-blank field returns 0.
std::size_t Renderer::trim(char *field, std::size_t n) {
    std::size_t begin = 0;
    while (begin < n && field[begin] == ' ') ++begin;
    while (n > begin && field[n - 1] == ' ') --n;
    if (begin > 0) std::memmove(field, field + begin, n - begin);
    return n - begin;
}

calfmt_status Renderer::render(double value, std::string &text) const {
    // The buffer starts at this size, and reserve still grows it when a field needs more.
    Buffer out(4 * kMaxWidth + 4);
    const calfmt_status status = render(value, out);
    text.assign(out.data(), out.size());
    return status;
}

std::string status_name(calfmt_status status) {
    switch (status) {
    case kDoesNotFit: return "CALFMT_DOES_NOT_FIT";
    case kTextCut: return "CALFMT_TEXT_CUT";
    case kBeforeFirstEra: return "CALFMT_BEFORE_FIRST_ERA";
    // Anything that is not calfmt's own status is named by the host.
    default: return host::status_name(status);
    }
}

std::string outcome_text(calfmt_status status, int32_t width) {
    const std::string characters = std::to_string(width) + " characters";
    switch (status) {
    case kDoesNotFit: return "does not fit in " + characters;
    case kTextCut: return "does not fit in " + characters + ": the year would show cut short";
    case kBeforeFirstEra: return "is before the first era (Meiji, 1868): no era date";
    default: return status_name(status);
    }
}

}  // namespace calfmt::lib
