// Reads batch input in blocks and cuts them at record ends, so each chunk
// holds whole records for a worker. One field of plain lines (no CSV
// quoting) is streamed: a line longer than a block is formatted here, piece
// by piece, so no buffer ever grows with a line. Records that are split
// whole (CSV, several fields) are gathered up to kMaxRecord; a longer one is
// passed through as it came, with a message. A UTF-8 byte-order mark at the
// start of the input is taken off and remembered.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/calfmt/batch.h"
#include "tools/calfmt/chunk.h"
#include "tools/calfmt/csv_record.h"
#include "tools/calfmt/line_formatter.h"
#include "lib/renderer.h"
#include "tools/calfmt/libcalfmt_core.h"

namespace calfmt::cli {

class LineReader {
public:
    // `block`: bytes read a chunk, when not options.block.
    LineReader(int fd, const Renderer &renderer, const BatchOptions &options, std::size_t block = 0);

    // Reads the first block ahead, so bom() and header() can be asked
    // before the workers start; fill() then hands it out first.
    void prime();
    // Whether the input began with a byte-order mark (known after prime()).
    bool bom() const { return bom_; }
    // The header record without its line end, when headers are on and the
    // input has one that prime() read whole.
    std::optional<std::string_view> header() const;
    // After prime(): whether the input holds nothing (a byte-order mark at most).
    bool empty() const { return has_primed_ && !primed_ok_; }
    // After prime(): the header that header() gave is not written (it is
    // the one written before).
    void drop_header();

    // Fills `c` with the next block's whole records (and the output of a long
    // line that ends or goes on in it). False at the end of the input.
    bool fill(Chunk &c);

    // Safe to call from another thread while one reads: shown as progress.
    uint64_t bytes_read() const { return bytes_read_.load(std::memory_order_relaxed); }
    // Why reading stopped early; empty when the input was read to its end.
    const std::string &error() const { return error_; }

private:
    bool fill_next(Chunk &c);
    void read_block(Buffer &input, std::size_t want);
    // Just past the last record end in [from, size) of the chunk's input,
    // scanning on from `scanner_`'s state; 0 when there is none.
    std::size_t last_record_end(const char *data, std::size_t from, std::size_t size);
    // Passes bytes of a record longer than kMaxRecord through; true when it ended.
    bool pass_through(Chunk &c, std::size_t &pos);

    int fd_;
    std::size_t block_;
    const bool quoting_;
    const bool streams_;  // long lines go piece by piece
    LineFormatter long_lines_;
    CsvScanner scanner_;
    Buffer carry_;  // the start of a record the next block ends
    std::size_t first_quote_ = 0;  // in the chunk being filled: where its first quote may be
    Chunk primed_;
    bool has_primed_ = false, primed_ok_ = false;
    bool eof_ = false;
    bool started_ = false;  // a first read has looked for a byte-order mark
    bool bom_ = false;
    bool in_long_line_ = false;
    bool long_header_ = false;
    bool passing_ = false;  // within a record longer than kMaxRecord
    uint64_t passed_lines_ = 0;  // line feeds of that record passed on so far
    const uint64_t fields_asked_;  // values a record holds
    bool crlf_seen_ = false;  // the last line end so far was CRLF
    bool long_cr_ = false;    // the long line's last piece so far ended in a CR
    bool header_pending_;
    std::atomic<uint64_t> bytes_read_{0};
    std::string error_;
};

}  // namespace calfmt::cli
