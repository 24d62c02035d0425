#include "ordered_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace calfmt::cli {

OrderedWriter::~OrderedWriter() {
    if (shown_) std::fputs("\r\033[K", stderr);
}

bool OrderedWriter::write(const Chunk &c, uint64_t bytes_read) {
    if (!write_all(out_, c.output.data(), c.output.size())) {
        std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
        return false;
    }
    if (!c.errors.empty()) {
        messages_.clear();
        for (const LineError &e : c.errors) {
            messages_.append("calfmt: line ");
            messages_.append(std::to_string(lines_ + e.line + 1));
            messages_.append(": ");
            messages_.append(e.message);
            messages_.push('\n');
        }
        errors_ += c.errors.size();
        if (shown_) std::fputs("\r\033[K", stderr);
        write_all(2, messages_.data(), messages_.size());
    }
    lines_ += c.lines;
    if (progress_) show(bytes_read);
    return true;
}

void OrderedWriter::show(uint64_t bytes_read) {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    shown_ = true;
    std::fprintf(stderr, "\rcalfmt: %3d%%, %llu lines", static_cast<int>(100.0 * double(bytes_read) / double(size_)),
                 static_cast<unsigned long long>(lines_));
    std::fflush(stderr);
}

}  // namespace calfmt::cli
