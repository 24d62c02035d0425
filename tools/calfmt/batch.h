// Batch mode: one value per line (or one field of a delimited line) in, one
// rendered field out, streamed in blocks in constant memory, on one thread or
// several with the output in input order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/renderer.h"
#include "lib/values.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

class LineParser;

// A field asked for: its number from 1, or its name in the header line.
struct FieldSpec {
    int number = 0;  // 0: by name
    std::string name;
};

struct BatchOptions {
    InputKind input = InputKind::automatic;
    host::ValueUnit unit = host::ValueUnit::days;
    char separator = 0;      // 0: the whole line is the value
    int field = 1;           // 1-based, as cut counts
    std::vector<FieldSpec> fields;  // --field: empty means field 1
    bool quoting = false;    // CSV quoting rules (--csv, or -t ,)
    uint64_t max_errors = 100;  // messages listed; the rest only counted
    bool append = false;     // add the rendering as a new last field
    bool header = false;     // the first line is passed through (named when appending)
    std::string header_name; // what an appended header field says
    int jobs = 1;            // 0: every core for a large regular file, else one
    bool progress = true;    // a progress line when stderr is a terminal and the input large
    std::size_t block = std::size_t{1} << 16;  // bytes read per chunk
    const LineParser *parser = nullptr;  // --parse: fields are texts read back, not values rendered

    // Filled by run_batch from the above for the parts that do the work.
    std::vector<int> columns;   // the fields to render, from 1, in the order listed
    std::string header_suffix;  // what a header line gets when appending
};

// A record that is still not whole after this many bytes, where records are
// held whole (CSV quoting, several fields, fields by name), is passed through
// as it came and reported.
inline constexpr std::size_t kMaxRecord = std::size_t{16} << 20;

// Reads each of `inputs` in turn to its end ("-" is standard input) and
// writes to `out`; messages go to stderr with the input's name and line
// number, and a count at the end. Returns the exit status: 0, or 1 when any
// value could not be shown, an input could not be read or the output could
// not be written. An input whose header lacks a field name (or has it
// twice) is said and passed through as it came, and the status is 1.
int run_batch(const std::vector<std::string> &inputs, int out, const Renderer &renderer, const BatchOptions &options);

}  // namespace calfmt::cli
