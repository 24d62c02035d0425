/*
 * Writes each chunk's output, then its messages, then advances the running line count, so chunks
 * must come in input order for line numbers to continue across them. Faults of the input are
 * always printed; value errors are listed while the report lists, then only counted. The progress
 * line is redrawn at most every 250 ms and erased before messages, on a failed write and at
 * destruction.
 */
#include "tools/calfmt/ordered_writer.h"
#include "tools/calfmt/write_all.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace calfmt::cli {

OrderedWriter::~OrderedWriter() {
    if (shown_) std::fputs("\r\033[K", stderr);
}

bool OrderedWriter::write(const Chunk &c, uint64_t bytes_read) {
    if (!write_all(out_, c.output.data(), c.output.size())) {
        if (shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
        std::fprintf(stderr, "calfmt: cannot write the output: %s\n", std::strerror(errno));
        return false;
    }
    if (!c.errors.empty()) {
        // The progress line goes before the messages; the next show() brings it back.
        if (shown_ && report_.listing()) {
            std::fputs("\r\033[K", stderr);
            // Zeroing the time makes the next show() redraw at once instead of waiting out 250 ms.
            last_ = {};
        }
        for (const LineError &e : c.errors) {
            if (!e.about_value) {
                // Said whatever the count, and not counted: the input itself is at fault.
                const std::string message = where_ + std::to_string(lines_ + e.line + 1 - e.lines_back) + ": " + e.message;
                std::fprintf(stderr, "calfmt: %s\n", message.c_str());
                note_failure(message);
                report_.count_said(e.unshown);
                input_faults_ = true;
            } else if (report_.listing()) {
                report_.add(where_ + std::to_string(lines_ + e.line + 1) + ": " + e.message);
            } else {
                report_.count();
            }
        }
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
