#include "batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

namespace {

int run_one_input(int in, int out, const Renderer &renderer, const BatchOptions &options) {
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

}  // namespace

int run_batch(const std::vector<std::string> &inputs, int out, const Renderer &renderer, const BatchOptions &options) {
    int status = 0;
    for (const std::string &name : inputs) {
        const int in = name == "-" ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            std::fprintf(stderr, "calfmt: cannot open %s: %s\n", name.c_str(), std::strerror(errno));
            status = 1;
            continue;
        }
        if (run_one_input(in, out, renderer, options) != 0) status = 1;
        if (in != 0) ::close(in);
    }
    return status;
}

}  // namespace calfmt::cli
