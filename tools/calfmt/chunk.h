// A block of batch input and what became of it: the unit the reader fills,
// a worker formats and the ordered writer writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

struct LineError {
    uint64_t line;  // within its chunk, from 0
    std::string message;
    bool about_value = true;  // false: about the input, said whatever --max-errors says
    // About the input: the values it cost (a record passed through as it
    // came), counted among those not shown without a message each.
    uint64_t unshown = 0;
    // The line named lies this many lines before the chunk's first (a long
    // record that began in an earlier chunk).
    uint64_t lines_back = 0;
};

// Aligned to a cache line: workers write their chunks' sizes line by line,
// and two chunks side by side in the ring must not share a line.
struct alignas(64) Chunk {
    Buffer input;
    std::size_t begin = 0, end = 0;  // whole lines left for a worker
    bool first_is_header = false;
    bool drop_header = false;  // a later input's header: not written
    // With CSV quoting: where the first quote in [begin, end) is, as the
    // reader found it (end when there is none).
    std::size_t first_quote = 0;
    Buffer output;
    std::vector<LineError> errors;
    uint64_t lines = 0;  // lines that end in this chunk
    // Whether the line end before `begin` was CRLF: a last line without a
    // line end gets the one its input uses.
    bool crlf_before = false;
    enum class State { free, filled, done } state = State::free;
};

}  // namespace calfmt::cli
