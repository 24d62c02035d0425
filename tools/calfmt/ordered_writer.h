// Writes formatted chunks in input order: their output to the output, their
// errors to stderr with whole-input line numbers; shows progress.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>

#include "chunk.h"
#include "renderer.h"

namespace calfmt::cli {

class OrderedWriter {
public:
    // `progress`: a progress line on stderr, as a share of `input_size`.
    OrderedWriter(int out, off_t input_size, bool progress) : out_(out), size_(input_size), progress_(progress) {}
    ~OrderedWriter();
    OrderedWriter(const OrderedWriter &) = delete;
    OrderedWriter &operator=(const OrderedWriter &) = delete;

    // The next chunk in input order. False when the output cannot be written.
    bool write(const Chunk &c, uint64_t bytes_read);

    uint64_t errors() const { return errors_; }

private:
    void show(uint64_t bytes_read);

    int out_;
    off_t size_;
    bool progress_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
    uint64_t lines_ = 0;
    uint64_t errors_ = 0;
    Buffer messages_;
};

}  // namespace calfmt::cli
