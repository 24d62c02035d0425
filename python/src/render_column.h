// Rendering a column: values read from their source a stretch at a time,
// rendered by libcalfmt, and written as fixed-width bytes or as 32-bit code
// points (a numpy 'U' array), on one thread or several. No Python here: the
// caller releases the interpreter's lock around it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "python/src/owned_formatter.h"
#include "python/src/sources.h"

namespace calfmt::python {

struct RenderJob {
    const OwnedFormatter *formatter = nullptr;
    int format = 0;
    int32_t width = 0;  // never 0: the caller resolves the default
    Source source;
    enum class Output { bytes, ucs4 } output = Output::bytes;
    void *out = nullptr;     // size * stride bytes, or size * width code points
    size_t stride = 0;       // bytes per field: at least calfmt_field_bytes(width)
    unsigned char *failed = nullptr;  // may be null: 1 where a value was not shown in full
    int threads = 1;
};

struct RenderOutcome {
    size_t failed = 0;                 // values not shown in full (or no value at all)
    size_t first_index = 0;            // the first of them, when failed > 0
    uint32_t first_status = 0;         // and its status (kUnreadable for text that is no value)
};

// Throws LibraryError when the library refuses the render itself (a width
// out of bounds, an unknown format) or a worker thread cannot be started.
RenderOutcome render(const RenderJob &job);

// The UTF-8 field of `bytes` bytes as `chars` code points, zero-filled after
// the text as numpy's 'U' arrays are; a malformed sequence becomes U+FFFD.
void widen_field(const char *field, size_t bytes, uint32_t *out, size_t chars);

}  // namespace calfmt::python
