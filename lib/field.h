// One field straight into the caller's memory, as the C API renders it: a
// format's routine at one width through a prepared request (the routine
// validating width and decimals, the field blank where the routine leaves it
// alone, a value's field that does not show it whole reported with calfmt's
// own status), and in a locale beyond ASCII the field turned into UTF-8.
#pragma once

#include <calfmt/calfmt.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/prepared_field.h"

namespace calfmt::host {
class CharCode;
}

namespace calfmt::lib {

class FieldWriter {
public:
    FieldWriter() = default;
    // `code`: the locale's code, whose fields turn into UTF-8; null where
    // every byte stands for itself. `width` is within the format's bounds.
    FieldWriter(calfmt_routine routine, int32_t width, const host::CharCode *code, FieldChecks checks = {});

    // Bytes a field may take: the width, or for UTF-8 the width times the
    // longest character of the code.
    std::size_t field_bytes() const { return field_bytes_; }

    // Writes value's field at `out` (room for field_bytes()); returns its length.
    std::size_t write(double value, char *out, calfmt_status &status) const {
        if (code_ != nullptr) return write_in_code(value, out, status);
        const std::size_t n = field_.field_bytes();
#if defined(__SSE2__)
        // A field of up to four rows is blanked and looked at a row at a
        // time in memory of whole rows, then moved to the caller's, which
        // may end at the field's end.
        if (field_.rows() != 0) {
            alignas(PreparedField::kRow) char rows[4 * PreparedField::kRow];
            status = field_.render_shared(value, rows, sizeof rows);
            std::memcpy(out, rows, n);
            return n;
        }
#endif
        status = field_.render_shared(value, out, n);
        return n;
    }

    // The fields of values [begin, end) of a column, field i at out + i *
    // stride (stride >= field_bytes()), each padded with blanks to the
    // stride; statuses[i] set when statuses is not null. Writes nothing
    // outside fields begin..end-1, so parts of one column may go on threads
    // of their own. Returns how many are not ST_OK.
    std::size_t write_column(const double *values, std::size_t begin, std::size_t end, char *out, std::size_t stride,
                             uint32_t *statuses) const;

private:
    std::size_t write_in_code(double value, char *out, calfmt_status &status) const;
    std::size_t write_column_in_code(const double *values, std::size_t begin, std::size_t end, char *out,
                                     std::size_t stride, uint32_t *statuses) const;

    PreparedField field_;
    const host::CharCode *code_ = nullptr;
    std::size_t field_bytes_ = 0;
};

}  // namespace calfmt::lib
