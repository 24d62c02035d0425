#include "batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace calfmt::cli {
namespace {

// No value text is longer; a longer one is reported, never kept whole.
constexpr std::size_t kMaxValueText = 64;
// Below this size a regular file is formatted on one thread and shows no progress.
constexpr off_t kLargeInput = off_t{64} << 20;

struct LineError {
    uint64_t line;  // within its chunk, from 0
    std::string message;
};

// The value text as it appears in a message: printable ASCII as it is,
// every other byte as \xNN.
std::string quoted(std::string_view text, bool cut) {
    std::string out = "\"";
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + (cut ? "...\"" : "\"");
}

// Turns lines into output lines. A line may come in pieces (one longer than
// a block): the writer keeps the field count and the value text between them.
class LineWriter {
public:
    LineWriter(const Renderer &renderer, const BatchOptions &options)
        : renderer_(renderer), options_(options), target_(static_cast<std::size_t>(options.field - 1)) {}

    // Part of one line without its newline; `ends` when the line ends here.
    void piece(const char *p, std::size_t n, bool ends, bool header, Buffer &out,
               std::vector<LineError> &errors, uint64_t line) {
        // A CR that closed the previous piece ends the line as CRLF when only
        // the newline follows; otherwise it was text after all.
        bool crlf = false;
        if (cr_held_) {
            cr_held_ = false;
            if (ends && n == 0) {
                crlf = true;
            } else {
                text("\r", 1, header, out, errors, line);
            }
        }
        if (n > 0 && p[n - 1] == '\r') {
            --n;
            (ends ? crlf : cr_held_) = true;
        }
        text(p, n, header, out, errors, line);
        if (!ends) return;
        const char sep = options_.separator;
        if (header) {
            if (sep != 0 && options_.append) {
                out.push(sep);
                out.append(options_.header_name);
            }
        } else if (sep == 0) {
            emit(out, errors, line);
        } else if (seps_ < target_) {
            errors.push_back({line, std::to_string(seps_ + 1) + (seps_ == 0 ? " field" : " fields") +
                                        ", field " + std::to_string(options_.field) + " asked for"});
        } else if (options_.append) {
            out.push(sep);
            emit(out, errors, line);
        } else if (seps_ == target_) {
            emit(out, errors, line);  // the field was the line's last
        }
        if (crlf) out.push('\r');
        out.push('\n');
        seps_ = 0;
        length_ = 0;
        too_long_ = false;
    }

    // Whole lines, each ending in a newline but perhaps the last; returns how many.
    uint64_t lines(const char *p, std::size_t n, bool first_is_header, Buffer &out,
                   std::vector<LineError> &errors, uint64_t first_line) {
        const char *end = p + n;
        uint64_t count = 0;
        if (first_is_header && p < end) {
            const char *newline = static_cast<const char *>(std::memchr(p, '\n', n));
            const char *stop = newline != nullptr ? newline : end;
            piece(p, static_cast<std::size_t>(stop - p), true, true, out, errors, first_line);
            count = 1;
            p = newline != nullptr ? newline + 1 : end;
        }
        while (p < end) {
            const char *newline = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char *stop = newline != nullptr ? newline : end;
            whole_line(p, stop, out, errors, first_line + count);
            ++count;
            p = newline != nullptr ? newline + 1 : end;
        }
        return count;
    }

private:
    // Text of a line, copied, captured or walked field by field.
    void text(const char *p, std::size_t n, bool header, Buffer &out, std::vector<LineError> &errors, uint64_t line) {
        if (header) {
            out.append(p, n);
        } else if (options_.separator == 0) {
            capture(p, n);
        } else {
            walk_fields(p, n, out, errors, line);
        }
    }

    // A line that came whole, without its newline: what `piece` does for a
    // line in one piece, without its bookkeeping for lines in pieces.
    void whole_line(const char *p, const char *end, Buffer &out, std::vector<LineError> &errors, uint64_t line) {
        const bool crlf = end > p && end[-1] == '\r';
        end -= crlf;
        const char sep = options_.separator;
        if (sep == 0) {
            emit_field(p, end, out, errors, line);
        } else {
            const char *field = p;
            std::size_t seps = 0;
            for (; seps < target_; ++seps) {
                const char *q = static_cast<const char *>(std::memchr(field, sep, static_cast<std::size_t>(end - field)));
                if (q == nullptr) break;
                field = q + 1;
            }
            if (seps < target_) {
                out.append(p, static_cast<std::size_t>(end - p));
                errors.push_back({line, std::to_string(seps + 1) + (seps == 0 ? " field" : " fields") + ", field " +
                                            std::to_string(options_.field) + " asked for"});
            } else {
                const char *q = static_cast<const char *>(std::memchr(field, sep, static_cast<std::size_t>(end - field)));
                const char *field_end = q != nullptr ? q : end;
                if (options_.append) {
                    out.append(p, static_cast<std::size_t>(end - p));
                    out.push(sep);
                    emit_field(field, field_end, out, errors, line);
                } else {
                    out.append(p, static_cast<std::size_t>(field - p));
                    emit_field(field, field_end, out, errors, line);
                    out.append(field_end, static_cast<std::size_t>(end - field_end));
                }
            }
        }
        if (crlf) out.push('\r');
        out.push('\n');
    }

    void emit_field(const char *p, const char *end, Buffer &out, std::vector<LineError> &errors, uint64_t line) {
        const auto n = static_cast<std::size_t>(end - p);
        emit_text(std::string_view(p, std::min(n, kMaxValueText)), n > kMaxValueText, out, errors, line);
    }

    // Copies the fields before the target, captures the target (copying it
    // too when appending) and copies the rest.
    void walk_fields(const char *p, std::size_t n, Buffer &out, std::vector<LineError> &errors, uint64_t line) {
        const char sep = options_.separator;
        while (n > 0) {
            if (seps_ > target_) {
                out.append(p, n);
                return;
            }
            const char *q = static_cast<const char *>(std::memchr(p, sep, n));
            const std::size_t length = q != nullptr ? static_cast<std::size_t>(q - p) : n;
            if (seps_ == target_) {
                capture(p, length);
                if (options_.append) out.append(p, length);
                if (q == nullptr) return;
                if (!options_.append) emit(out, errors, line);
                out.push(sep);
            } else {
                out.append(p, q != nullptr ? length + 1 : length);
                if (q == nullptr) return;
            }
            ++seps_;
            p += length + 1;
            n -= length + 1;
        }
    }

    void capture(const char *p, std::size_t n) {
        const std::size_t kept = std::min(n, kMaxValueText - length_);
        std::memcpy(value_ + length_, p, kept);
        length_ += kept;
        too_long_ = too_long_ || kept < n;
    }

    void emit(Buffer &out, std::vector<LineError> &errors, uint64_t line) {
        emit_text(std::string_view(value_, length_), too_long_, out, errors, line);
        length_ = 0;
        too_long_ = false;
    }

    void emit_text(std::string_view text, bool too_long, Buffer &out, std::vector<LineError> &errors, uint64_t line) {
        double value;
        if (too_long || !parse_value(text, options_.input, options_.unit, value)) [[unlikely]] {
            errors.push_back({line, quoted(text, too_long) + ": " + (too_long ? "too long for a value" : expected_value(options_.input))});
            const std::size_t width = static_cast<std::size_t>(std::clamp(renderer_.width(), 0, kMaxWidth));
            std::memset(out.reserve(width), '*', width);
            out.commit(width);
        } else if (const calfmt_status status = renderer_.render(value, out); status != ST_OK) [[unlikely]] {
            errors.push_back({line, quoted(text, false) + ": " + status_name(status)});
        }
    }

    const Renderer &renderer_;
    const BatchOptions &options_;
    const std::size_t target_;  // separators before the field
    std::size_t seps_ = 0;      // separators seen in the current line
    char value_[kMaxValueText];
    std::size_t length_ = 0;
    bool too_long_ = false;
    bool cr_held_ = false;  // the last piece ended in a CR, not yet written
};

// A block of input and what became of it.
struct Chunk {
    Buffer input;
    std::size_t begin = 0, end = 0;  // whole lines left for a worker
    bool first_is_header = false;
    Buffer output;
    std::vector<LineError> errors;
    uint64_t lines = 0;  // lines that end in this chunk
    enum class State { free, filled, done } state = State::free;
};

// Reads blocks and cuts them at line ends. A line longer than a block is
// written here, piece by piece, so no buffer ever grows with a line.
class Reader {
public:
    Reader(int fd, const Renderer &renderer, const BatchOptions &options)
        : fd_(fd), block_(options.block), long_lines_(renderer, options), header_pending_(options.header) {}

    // False at the end of the input.
    bool fill(Chunk &c) {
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

    uint64_t bytes_read() const { return bytes_read_.load(std::memory_order_relaxed); }
    const std::string &error() const { return error_; }

private:
    void read_block(Buffer &input) {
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

    int fd_;
    std::size_t block_;
    LineWriter long_lines_;
    Buffer carry_;
    bool eof_ = false;
    bool in_long_line_ = false;
    bool long_header_ = false;
    bool header_pending_;
    std::atomic<uint64_t> bytes_read_{0};  // shown as progress by the writing thread
    std::string error_;
};

// Writes chunks in input order: output to `out`, errors to stderr with their
// line numbers; shows progress.
class Writer {
public:
    Writer(int out, off_t input_size, bool progress) : out_(out), size_(input_size), progress_(progress) {}
    ~Writer() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

    // False when the output cannot be written.
    bool write(const Chunk &c, uint64_t bytes_read) {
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

    uint64_t errors() const { return errors_; }

private:
    void show(uint64_t bytes_read) {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(250)) return;
        last_ = now;
        shown_ = true;
        std::fprintf(stderr, "\rcalfmt: %3d%%, %llu lines", static_cast<int>(100.0 * double(bytes_read) / double(size_)),
                     static_cast<unsigned long long>(lines_));
        std::fflush(stderr);
    }

    int out_;
    off_t size_;
    bool progress_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
    uint64_t lines_ = 0;
    uint64_t errors_ = 0;
    Buffer messages_;
};

void process(LineWriter &writer, Chunk &c) {
    if (c.begin < c.end)
        c.lines += writer.lines(c.input.data() + c.begin, c.end - c.begin, c.first_is_header, c.output, c.errors, c.lines);
}

bool run_one_thread(Reader &reader, Writer &writer, const Renderer &renderer, const BatchOptions &options) {
    LineWriter lines(renderer, options);
    Chunk c;
    while (reader.fill(c)) {
        process(lines, c);
        if (!writer.write(c, reader.bytes_read())) return false;
    }
    return true;
}

// Workers take turns to read the next block into a free chunk of a ring
// (reading is quick next to formatting), format it on their own, and this
// thread writes the chunks in input order. The ring bounds the memory. Each
// wait has its own condition, so a change wakes only the thread it concerns.
bool run_threads(Reader &reader, Writer &writer, const Renderer &renderer, const BatchOptions &options, int jobs) {
    const std::size_t ring = 2 * static_cast<std::size_t>(jobs) + 2;
    std::vector<Chunk> chunks(ring);
    using State = Chunk::State;
    constexpr uint64_t kNotYet = UINT64_MAX;

    std::mutex read_mutex;        // one worker reads at a time
    uint64_t next_seq = 0;        // the chunk the next read fills
    bool read_all = false;
    std::mutex mutex;             // chunk states and what follows
    std::condition_variable freed, finished;
    uint64_t total = kNotYet;     // chunks in the input, once read to its end
    uint64_t wanted = 0;          // the chunk the writer waits for
    bool stop = false;            // the output failed: everyone leaves

    auto worker = [&] {
        LineWriter lines(renderer, options);
        for (;;) {
            Chunk *c;
            uint64_t seq;
            {
                std::lock_guard reading(read_mutex);
                if (read_all) return;
                seq = next_seq;
                c = &chunks[seq % ring];
                {
                    std::unique_lock lock(mutex);
                    freed.wait(lock, [&] { return stop || c->state == State::free; });
                    if (stop) return;
                }
                if (!reader.fill(*c)) {
                    read_all = true;
                    std::lock_guard lock(mutex);
                    total = seq;
                    finished.notify_one();
                    return;
                }
                next_seq = seq + 1;
                std::lock_guard lock(mutex);
                c->state = State::filled;
            }
            process(lines, *c);
            std::lock_guard lock(mutex);
            c->state = State::done;
            if (seq == wanted) finished.notify_one();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < jobs; ++i) workers.emplace_back(worker);

    bool ok = true;
    for (uint64_t seq = 0;; ++seq) {
        Chunk &c = chunks[seq % ring];
        {
            std::unique_lock lock(mutex);
            wanted = seq;
            finished.wait(lock, [&] { return c.state == State::done || seq >= total; });
            if (c.state != State::done) break;
        }
        ok = writer.write(c, reader.bytes_read());
        {
            std::lock_guard lock(mutex);
            c.state = State::free;
            stop = !ok;
        }
        if (!ok) {
            freed.notify_all();
            break;
        }
        freed.notify_one();
    }
    for (std::thread &t : workers) t.join();
    return ok;
}

}  // namespace

int run_batch(int in, int out, const Renderer &renderer, const BatchOptions &options) {
    struct stat st {};
    const bool large = fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLargeInput;
    int jobs = options.jobs;
    if (jobs <= 0) jobs = large ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;

    Reader reader(in, renderer, options);
    Writer writer(out, large ? st.st_size : 0, options.progress && large && isatty(2));
    const bool written = jobs == 1 ? run_one_thread(reader, writer, renderer, options)
                                   : run_threads(reader, writer, renderer, options, jobs);
    if (!reader.error().empty()) std::fprintf(stderr, "calfmt: %s\n", reader.error().c_str());
    return written && reader.error().empty() && writer.errors() == 0 ? 0 : 1;
}

}  // namespace calfmt::cli
