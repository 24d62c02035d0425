// Batch mode on several threads: a ring of chunks that workers read and
// format in turn while the calling thread writes them in input order.
#pragma once

#include "tools/calfmt/batch.h"
#include "tools/calfmt/line_reader.h"
#include "tools/calfmt/ordered_writer.h"
#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

// Reads `reader` to its end with `jobs` workers and writes through `writer`.
// False when the output could not be written.
bool run_ring(LineReader &reader, OrderedWriter &writer, const Renderer &renderer, const BatchOptions &options,
              int jobs);

}  // namespace calfmt::cli
