// Where the values of a render come from, and turning a stretch of them into
// the doubles libcalfmt takes. Runs on worker threads: no Python here.
#pragma once

#include <calfmt/libcalfmt.h>

#include <cstddef>
#include <cstdint>

namespace calfmt::python {

// Marks a value that is no value at all (text that does not read as one) in
// the statuses, beside the routines' own statuses and CALFMT_DOES_NOT_FIT.
constexpr uint32_t kUnreadable = 0xCA1F0100u;

struct Source {
    enum class Kind {
        doubles,  // float64 in the format's unit
        ticks,    // datetime64 ticks (int64; the minimum is NaT)
        bytes,    // fixed-width byte texts (numpy 'S'), trailing NULs not part of the text
        ucs4,     // fixed-width texts of 32-bit code points (numpy 'U')
    };
    Kind kind = Kind::doubles;
    const void *data = nullptr;
    size_t size = 0;
    size_t item_size = 8;     // bytes per item
    calfmt_unit unit = CALFMT_DAYS;
    int64_t ticks_per_day = 1;  // ticks: of the datetime64 unit, 1 for days ... 86400e12 for picoseconds
    int64_t tick_count = 1;     // ticks: units per tick ("10ms" is 10)
    const unsigned char *unreadable = nullptr;  // doubles: may mark values read earlier from no value
};

// Values [begin, begin + n) as doubles in `out`; `unreadable[i]` is set to 1
// for a text that is no value (its double is NaN) and 0 otherwise. Returns
// whether any was.
bool read_values(const Source &source, size_t begin, size_t n, double *out, unsigned char *unreadable);

// Values [begin, begin + n) of `source` as a source of their own.
inline Source slice(const Source &source, size_t begin, size_t n) {
    Source part = source;
    part.data = static_cast<const char *>(source.data) + begin * source.item_size;
    part.size = n;
    if (source.unreadable) part.unreadable = source.unreadable + begin;
    return part;
}

// The doubles of a source that holds them already, or nullptr.
inline const double *doubles_of(const Source &source, size_t begin) {
    return source.kind == Source::Kind::doubles ? static_cast<const double *>(source.data) + begin : nullptr;
}

}  // namespace calfmt::python
