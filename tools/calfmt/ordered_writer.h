// Writes formatted chunks in input order: their output to the output, their
// messages to the error report with the input's name and line numbers; shows
// progress.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/calfmt/chunk.h"
#include "tools/calfmt/error_report.h"
#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

class OrderedWriter {
public:
    // `where`: what goes before a line number in a message ("line " for
    // standard input, "orders.csv:" for a named file). `progress`: a
    // progress line on stderr, as a share of `input_size`.
    OrderedWriter(int out, ErrorReport &report, std::string where, off_t input_size, bool progress)
        : out_(out), report_(report), where_(std::move(where)), size_(input_size), progress_(progress) {}
    ~OrderedWriter();
    OrderedWriter(const OrderedWriter &) = delete;
    OrderedWriter &operator=(const OrderedWriter &) = delete;

    // The next chunk in input order. False when the output cannot be written
    // (said on stderr).
    bool write(const Chunk &c, uint64_t bytes_read);

    // Lines written so far.
    uint64_t lines() const { return lines_; }
    // Whether a message was about the input itself (not counted as a value).
    bool input_faults() const { return input_faults_; }

private:
    void show(uint64_t bytes_read);

    int out_;
    ErrorReport &report_;
    std::string where_;
    off_t size_;
    bool progress_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
    uint64_t lines_ = 0;
    bool input_faults_ = false;
};

}  // namespace calfmt::cli
