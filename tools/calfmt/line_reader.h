// Reads batch input in blocks and cuts them at line ends, so each chunk
// holds whole lines for a worker. A line longer than a block is formatted
// here, piece by piece, so no buffer ever grows with a line.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "batch.h"
#include "chunk.h"
#include "line_formatter.h"
#include "renderer.h"

namespace calfmt::cli {

class LineReader {
public:
    LineReader(int fd, const Renderer &renderer, const BatchOptions &options);

    // Fills `c` with the next block's whole lines (and the output of a long
    // line that ends or goes on in it). False at the end of the input.
    bool fill(Chunk &c);

    // Safe to call from another thread while one reads: shown as progress.
    uint64_t bytes_read() const { return bytes_read_.load(std::memory_order_relaxed); }
    // Why reading stopped early; empty when the input was read to its end.
    const std::string &error() const { return error_; }

private:
    void read_block(Buffer &input);

    int fd_;
    std::size_t block_;
    LineFormatter long_lines_;
    Buffer carry_;  // the start of a line the next block ends
    bool eof_ = false;
    bool in_long_line_ = false;
    bool long_header_ = false;
    bool header_pending_;
    std::atomic<uint64_t> bytes_read_{0};
    std::string error_;
};

}  // namespace calfmt::cli
