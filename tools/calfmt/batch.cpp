#include "batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "line_formatter.h"
#include "line_reader.h"
#include "ordered_writer.h"
#include "thread_ring.h"

namespace calfmt::cli {
namespace {

// Below this size a regular file is formatted on one thread and shows no progress.
constexpr off_t kLargeInput = off_t{64} << 20;

bool run_one_thread(LineReader &reader, OrderedWriter &writer, const Renderer &renderer, const BatchOptions &options) {
    LineFormatter lines(renderer, options);
    Chunk c;
    while (reader.fill(c)) {
        lines.chunk(c);
        if (!writer.write(c, reader.bytes_read())) return false;
    }
    return true;
}

}  // namespace

int run_batch(int in, int out, const Renderer &renderer, const BatchOptions &options) {
    struct stat st {};
    const bool large = fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLargeInput;
    int jobs = options.jobs;
    if (jobs <= 0) jobs = large ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;

    LineReader reader(in, renderer, options);
    OrderedWriter writer(out, large ? st.st_size : 0, options.progress && large && isatty(2));
    const bool written = jobs == 1 ? run_one_thread(reader, writer, renderer, options)
                                   : run_ring(reader, writer, renderer, options, jobs);
    if (!reader.error().empty()) std::fprintf(stderr, "calfmt: %s\n", reader.error().c_str());
    return written && reader.error().empty() && writer.errors() == 0 ? 0 : 1;
}

}  // namespace calfmt::cli
