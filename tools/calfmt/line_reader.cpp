#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace calfmt::cli {

LineReader::LineReader(int fd, const Renderer &renderer, const BatchOptions &options)
    : fd_(fd), block_(options.block), long_lines_(renderer, options), header_pending_(options.header) {}

bool LineReader::fill(Chunk &c) {
    c.input.clear();
    c.output.clear();
    c.errors.clear();
    c.lines = 0;
    c.begin = c.end = 0;
    c.first_is_header = false;
    if (eof_ && carry_.size() == 0 && !in_long_line_) return false;
    c.input.reserve(block_);
    c.input.append(carry_.data(), carry_.size());
    carry_.clear();
    read_block(c.input);
    const char *data = c.input.data();
    const std::size_t size = c.input.size();
    if (size == 0 && !in_long_line_) return false;

    std::size_t pos = 0;
    if (in_long_line_) {
        const char *newline = static_cast<const char *>(std::memchr(data, '\n', size));
        const bool ends = newline != nullptr || eof_;
        const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - data) : size;
        long_lines_.piece(data, length, ends, long_header_, c.output, c.errors, 0);
        if (ends) {
            c.lines = 1;
            in_long_line_ = false;
        }
        pos = newline != nullptr ? length + 1 : size;
    }
    c.begin = c.end = pos;
    if (pos < size) {
        const char *last = static_cast<const char *>(memrchr(data + pos, '\n', size - pos));
        if (last != nullptr) {
            c.end = static_cast<std::size_t>(last - data) + 1;
            carry_.append(data + c.end, size - c.end);
        } else if (eof_) {
            c.end = size;  // a last line without a newline
        } else if (pos == 0) {
            // A block without a line end: the start of a line longer than a block.
            in_long_line_ = true;
            long_header_ = header_pending_;
            header_pending_ = false;
            long_lines_.piece(data, size, false, long_header_, c.output, c.errors, 0);
            c.begin = c.end = size;
        } else {
            carry_.append(data + pos, size - pos);
        }
    }
    if (header_pending_ && c.begin < c.end) {
        c.first_is_header = true;
        header_pending_ = false;
    }
    return true;
}

void LineReader::read_block(Buffer &input) {
    while (!eof_ && input.size() < block_) {
        const ssize_t got = ::read(fd_, input.data() + input.size(), block_ - input.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error_ = std::string("cannot read the input: ") + std::strerror(errno);
        if (got <= 0) {
            eof_ = true;
            break;
        }
        input.commit(static_cast<std::size_t>(got));
        bytes_read_.fetch_add(static_cast<uint64_t>(got), std::memory_order_relaxed);
    }
}

}  // namespace calfmt::cli
