// One routine called for field after field of the same narrow width, as
// batch mode calls it for lines that hold an ISO date: the renderer's
// prepared request (core/prepared_field.h) renders each field straight into
// the output with one row of room, and one compare looks, when the field
// goes into CSV, for the bytes that would need quotes.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

template <bool kCsv>
class FieldRun {
public:
    static constexpr std::size_t kRow = PreparedField::kRow;

    // Whether a renderer's fields can go this way: bytes as the routine
    // writes them (no UTF-8, no trimming), one row of them.
    static bool fits(const Renderer &r) { return r.bytes_as_written() && r.prepared().one_row(); }

    FieldRun(const Renderer &r, char separator)
        : field_(r.prepared()), mask_(fits(r) ? (uint32_t{1} << r.field_bytes()) - 1 : 0), separator_(separator) {}
    FieldRun(const FieldRun &) = delete;
    FieldRun &operator=(const FieldRun &) = delete;

    // Renders `value` (finite: a day read from a date) into the field at
    // `field`, which has kRow bytes of room. True when nothing needs a closer
    // look: the field shows the value whole (PreparedField) and for CSV
    // holds no separator, quote or line end.
    [[gnu::always_inline]] bool render(double value, char *field) {
        const calfmt_status status = field_.render_rows<1, true>(value, field);
        uint32_t quotes = 0;
        if constexpr (kCsv) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(field));
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(separator_)), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            quotes = static_cast<uint32_t>(_mm_movemask_epi8(hit)) & mask_;
        }
        status_ = status;
        return (quotes | status) == 0;
    }
    // The outcome of the last field: the routine's status or calfmt's own.
    calfmt_status status() const { return status_; }

private:
    PreparedField field_;  // this run's own request
    calfmt_status status_ = ST_OK;
    uint32_t mask_;  // the field's bytes among the row's (none for a renderer that does not fit)
    char separator_;
};

}  // namespace calfmt::cli
#endif
