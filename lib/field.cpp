#include "lib/field.h"

#include "core/bytes.h"
#include "host/char_code.h"
#include "lib/renderer.h"

namespace calfmt::lib {
namespace {

// Where a field in the locale's code is rendered before its UTF-8 turn:
// whole rows for the widths the modules have, room for every width allowed.
struct Scratch {
    alignas(PreparedField::kRow) char bytes[kMaxWidth];
};

}  // namespace

FieldWriter::FieldWriter(calfmt_routine routine, int32_t width, const host::CharCode *code, FieldChecks checks)
    : field_(routine, width, checks), code_(code),
      field_bytes_(code != nullptr ? code->max_char_bytes() * field_.field_bytes() : field_.field_bytes()) {}

std::size_t FieldWriter::write_in_code(double value, char *out, calfmt_status &status) const {
    Scratch scratch;
    status = field_.render_shared(value, scratch.bytes, sizeof scratch.bytes);
    return code_->to_utf8(scratch.bytes, field_.field_bytes(), out);
}

std::size_t FieldWriter::write_column(const double *values, std::size_t begin, std::size_t end, char *out,
                                      std::size_t stride, uint32_t *statuses) const {
    if (code_ != nullptr) return write_column_in_code(values, begin, end, out, stride, statuses);
    PreparedField field = field_;  // this thread's own request
    const std::size_t n = field.field_bytes();
    const std::size_t pad = stride - n;
    std::size_t failed = 0;
    const auto done = [&](std::size_t i, char *at, calfmt_status s) {
        if (pad > 0) fill_bytes(at + n, ' ', pad);
        if (statuses != nullptr) statuses[i] = s;
        failed += s != ST_OK;
    };
    std::size_t i = begin;
#if defined(__SSE2__)
    // A field's rows may reach into the next fields of the part, which are
    // rendered after it; the last fields, whose rows would pass the part's
    // end, go the general way.
    const auto by_rows = [&]<std::size_t kRows>() {
        const std::size_t tail = (kRows * PreparedField::kRow + stride - 1) / stride;
        for (; i + tail <= end; ++i) {
            char *const at = out + i * stride;
            done(i, at, field.template render_rows<kRows>(values[i], at));
        }
    };
    switch (field.rows()) {
    case 1: by_rows.operator()<1>(); break;
    case 2: by_rows.operator()<2>(); break;
    case 3: by_rows.operator()<3>(); break;
    case 4: by_rows.operator()<4>(); break;
    default: break;  // no width, or too wide to go by rows
    }
#endif
    for (; i < end; ++i) {
        char *const at = out + i * stride;
        done(i, at, field.render(values[i], at, (end - i) * stride));
    }
    return failed;
}

std::size_t FieldWriter::write_column_in_code(const double *values, std::size_t begin, std::size_t end, char *out,
                                              std::size_t stride, uint32_t *statuses) const {
    PreparedField field = field_;  // this thread's own request
    const std::size_t n = field.field_bytes();
    Scratch scratch;
    std::size_t failed = 0;
    for (std::size_t i = begin; i < end; ++i) {
        char *const at = out + i * stride;
        const calfmt_status s = field.render(values[i], scratch.bytes, sizeof scratch.bytes);
        const std::size_t length = code_->to_utf8(scratch.bytes, n, at);
        if (length < stride) fill_bytes(at + length, ' ', stride - length);
        if (statuses != nullptr) statuses[i] = s;
        failed += s != ST_OK;
    }
    return failed;
}

}  // namespace calfmt::lib
