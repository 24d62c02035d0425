/*
 * Reads a descriptor block by block into chunks that end on a whole record, and carries any
 * unfinished tail into the next chunk's input. A record longer than a block takes one of three
 * paths: it is streamed in pieces to long_lines_ when streams_ allows, gathered over more blocks
 * up to kMaxRecord, or past that passed through unchanged by pass_through over as many chunks as
 * it needs. crlf_seen_ follows the input's latest line end, so a last line that lacks one is ended
 * in the same style. prime reads the first chunk early so that header can show its first record,
 * and fill hands that chunk over before reading any further.
 */
#include "tools/calfmt/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace calfmt::cli {
namespace {

bool streams_long_lines(const BatchOptions &o) {
    // With no separator the whole line is the value, so it can stream in pieces. Quoting or
    // several columns need the whole record split. A single field streams only when every field
    // spec's number is positive.
    if (o.separator == 0) return true;
    if (o.quoting || o.columns.size() > 1) return false;
    return std::all_of(o.fields.begin(), o.fields.end(), [](const FieldSpec &f) { return f.number > 0; });
}

constexpr char kBom[] = "\xEF\xBB\xBF";

}  // namespace

LineReader::LineReader(int fd, const Renderer &renderer, const BatchOptions &options, std::size_t block)
    : fd_(fd), block_(std::max<std::size_t>(block != 0 ? block : options.block, 1)), quoting_(options.quoting && options.separator != 0),
      streams_(streams_long_lines(options)), long_lines_(renderer, options), scanner_(options.separator),
      fields_asked_(std::max<uint64_t>(1, options.columns.size())), header_pending_(options.header) {}

void LineReader::prime() {
    primed_ok_ = fill_next(primed_);
    has_primed_ = true;
}

std::optional<std::string_view> LineReader::header() const {
    if (!has_primed_ || !primed_ok_ || !primed_.first_is_header) return std::nullopt;
    const char *p = primed_.input.data() + primed_.begin;
    const char *end = primed_.input.data() + primed_.end;
    const char *stop = end;
    if (quoting_) {
        // The header's end is found with a reset copy of the scanner, so scanner_'s own state is
        // left untouched.
        CsvScanner scanner(scanner_);
        scanner.reset();
        if (const char *s = scanner.record_end(p, end); s != nullptr) stop = s;
    } else if (const void *newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p)); newline != nullptr) {
        stop = static_cast<const char *>(newline) + 1;
    }
    std::string_view text(p, static_cast<std::size_t>(stop - p));
    // LF then CR are stripped, so 'a,b\r\n' gives 'a,b'. A header with no line end runs to the end
    // of the chunk.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

void LineReader::drop_header() {
    if (has_primed_ && primed_.first_is_header) {
        primed_.first_is_header = false;
        // The record stays in the chunk, but it is marked to be dropped instead of being treated
        // as a header.
        primed_.drop_header = true;
    }
}

bool LineReader::fill(Chunk &c) {
    if (!has_primed_) return fill_next(c);
    has_primed_ = false;
    const Chunk::State state = c.state;
    // The swap leaves c's old buffers in primed_, and the caller's state is put back after it.
    std::swap(c, primed_);
    c.state = state;
    return primed_ok_;
}

bool LineReader::fill_next(Chunk &c) {
    c.input.clear();
    c.output.clear();
    c.errors.clear();
    c.lines = 0;
    c.begin = c.end = 0;
    c.first_is_header = c.drop_header = false;
    first_quote_ = SIZE_MAX;
    // Input is over only at end of file with nothing carried and no long line still waiting for
    // its end.
    if (eof_ && carry_.size() == 0 && !in_long_line_) return false;
    c.input.reserve(block_);
    c.input.append(carry_.data(), carry_.size());
    carry_.clear();
    read_block(c.input, block_);
    // A first read that held only the byte-order mark.
    while (c.input.size() == 0 && !eof_) read_block(c.input, block_);
    const char *data = c.input.data();
    std::size_t size = c.input.size();
    // An empty read inside a long line still goes on, so that the line's end at end of input is
    // handled below.
    if (size == 0 && !in_long_line_) return false;

    std::size_t pos = 0;
    // While an over-long record is being passed through, its rest is copied first. A false return
    // means nothing in this block is left to scan.
    if (passing_ && !pass_through(c, pos)) return true;
    if (in_long_line_) {
        const char *newline = static_cast<const char *>(std::memchr(data, '\n', size));
        const bool ends = newline != nullptr || eof_;
        const std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - data) : size;
        // A CR that ends the input (in this piece or held from the last) is its line end already.
        const bool cr_last = length > 0 ? data[length - 1] == '\r' : long_cr_;
        if (newline == nullptr && ends && crlf_seen_ && !cr_last) {
            // The input's last line, without a line end: it gets the input's CRLF.
            long_lines_.piece(data, length, false, long_header_, c.output, c.errors, 0);
            long_lines_.piece("\r", 1, true, long_header_, c.output, c.errors, 0);
        } else {
            long_lines_.piece(data, length, ends, long_header_, c.output, c.errors, 0);
        }
        // crlf_seen_ changes only at a real line end. For an empty piece, the CR held over from
        // the previous piece decides.
        if (newline != nullptr) crlf_seen_ = length > 0 ? data[length - 1] == '\r' : long_cr_;
        long_cr_ = length > 0 && data[length - 1] == '\r';
        if (ends) {
            c.lines = 1;
            in_long_line_ = false;
        }
        pos = newline != nullptr ? length + 1 : size;
    }
    c.begin = c.end = pos;
    c.crlf_before = crlf_seen_;  // the line end before the chunk's first record
    if (pos < size) {
        scanner_.reset();
        for (std::size_t scanned = pos;;) {
            // cut is the offset just past the last complete record, and the bytes after it wait in
            // carry_.
            if (const std::size_t cut = last_record_end(data, scanned, size); cut != 0) {
                c.end = cut;
                carry_.append(data + cut, size - cut);
            } else if (eof_) {
                c.end = size;  // a last record without a line end
            } else if (pos > 0) {
                carry_.append(data + pos, size - pos);
            } else if (streams_) {
                // A block without a line end: the start of a line longer than a block.
                in_long_line_ = true;
                long_header_ = header_pending_;
                header_pending_ = false;
                long_lines_.piece(data, size, false, long_header_, c.output, c.errors, 0);
                // A trailing CR is remembered because its LF may begin the next block.
                long_cr_ = data[size - 1] == '\r';
                c.begin = c.end = size;
            } else if (size >= kMaxRecord) {
                // Not gathered any further: the record goes through as it came.
                // Its values count among those not shown (none for a header).
                c.errors.push_back({0, "a record longer than " + std::to_string(kMaxRecord >> 20) +
                                           " MiB is passed through as it came", false,
                                    header_pending_ ? 0 : fields_asked_});
                header_pending_ = false;
                passing_ = true;
                c.output.append(data, size);
                // Lines are counted by line feeds, so line numbers after the passed bytes still
                // line up.
                c.lines = static_cast<uint64_t>(std::count(data, data + size, '\n'));
                passed_lines_ = c.lines;
                c.begin = c.end = size;
            } else {
                // The record goes on: gather another block behind it.
                scanned = size;
                read_block(c.input, size + block_);
                data = c.input.data();
                size = c.input.size();
                continue;
            }
            break;
        }
    }
    // With begin 0, a quote at 40 and end 100 this gives 40. With no quote before end it gives
    // end, so the lines before it can skip quote handling.
    c.first_quote = first_quote_ < c.end ? std::max(first_quote_, c.begin) : c.end;
    // Only a chunk that ends in LF sets the style; a final record with no line end leaves
    // crlf_seen_ as it was.
    if (c.end > c.begin && data[c.end - 1] == '\n') crlf_seen_ = c.end >= 2 && data[c.end - 2] == '\r';
    // The first chunk that holds a record takes the header as its first record. A long line claims
    // header_pending_ itself.
    if (header_pending_ && c.begin < c.end) {
        c.first_is_header = true;
        header_pending_ = false;
    }
    return true;
}

std::size_t LineReader::last_record_end(const char *data, std::size_t from, std::size_t size) {
    const char *p = data + from;
    const char *const end = data + size;
    if (!quoting_) {
        // Without quoting every LF ends a record, so the last LF gives the answer, and 0 means
        // there is none.
        const void *newline = memrchr(p, '\n', size - from);
        return newline != nullptr ? static_cast<std::size_t>(static_cast<const char *>(newline) - data) + 1 : 0;
    }
    std::size_t last = 0;
    if (scanner_.state() != CsvScanner::State::field_start) {
        first_quote_ = std::min(first_quote_, from);  // not looked for: the formatter looks from here
    } else {
        // Up to the line of the first quote, every line feed ends a record.
        const void *quote = std::memchr(p, '"', size - from);
        const char *q = quote != nullptr ? static_cast<const char *>(quote) : end;
        first_quote_ = std::min(first_quote_, static_cast<std::size_t>(q - data));
        if (const void *newline = memrchr(p, '\n', static_cast<std::size_t>(q - p)); newline != nullptr) {
            p = static_cast<const char *>(newline) + 1;
            last = static_cast<std::size_t>(p - data);
            if (quote == nullptr) return last;
        }
    }
    // Example: in 'a,1\nb,2\n"c\n",3\nd' the quote is at 8 and the LF at 7 makes last 8. The
    // scanner then ends the quoted record at 15, and 'd' is left to be carried.
    while (const char *stop = scanner_.record_end(p, end)) {
        last = static_cast<std::size_t>(stop - data);
        p = stop;
    }
    return last;
}

bool LineReader::pass_through(Chunk &c, std::size_t &pos) {
    const char *data = c.input.data();
    const std::size_t size = c.input.size();
    const char *stop = nullptr;
    if (quoting_) {
        // The scanner keeps its state from earlier blocks. Without quoting, the first LF ends the
        // passed record.
        stop = scanner_.record_end(data, data + size);
    } else if (const void *newline = std::memchr(data, '\n', size); newline != nullptr) {
        stop = static_cast<const char *>(newline) + 1;
    }
    pos = stop != nullptr ? static_cast<std::size_t>(stop - data) : size;
    c.output.append(data, pos);
    c.lines = static_cast<uint64_t>(std::count(data, data + pos, '\n'));
    passed_lines_ += c.lines;
    if (stop == nullptr && eof_ && quoting_ && scanner_.state() == CsvScanner::State::quoted) {
        // A quote left open to the end: the rest is the record's, as it
        // came, no line end added; every line of it beyond the first counts
        // as a record not shown.
        const uint64_t lines = passed_lines_ + (pos == 0 || data[pos - 1] != '\n' ? 1 : 0);
        c.errors.push_back({0,
                            "a quote in the record from this line is not closed by the end of the input: its " +
                                std::to_string(lines) + " lines are passed through as they came",
                            false, (lines - 1) * fields_asked_, passed_lines_ - c.lines});
    } else if (stop == nullptr && eof_) {
        // The last line ends, as every other last line does, in the input's style.
        if (crlf_seen_ && (pos == 0 || data[pos - 1] != '\r')) c.output.push('\r');
        c.output.push('\n');
        ++c.lines;
    }
    if (stop != nullptr) crlf_seen_ = pos >= 2 && data[pos - 2] == '\r';
    // Passing stops once the record or the input ends. The return says whether bytes remain for
    // the usual scan from pos.
    if (stop != nullptr || eof_) {
        passing_ = false;
        scanner_.reset();
        c.begin = c.end = pos;
        return pos < size;
    }
    // The whole block belonged to the record, so passing continues with the next block.
    c.begin = c.end = size;
    return false;
}

void LineReader::read_block(Buffer &input, std::size_t want) {
    // The first read takes at least the byte-order mark's three bytes.
    if (!started_) want = std::max<std::size_t>(want, 3);
    input.reserve(want - std::min(want, input.size()));
    while (!eof_ && input.size() < want) {
        const ssize_t got = ::read(fd_, input.data() + input.size(), want - input.size());
        // An interrupted read is tried again. Any other error is kept in error_ and ends the input
        // the way end of file does.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error_ = std::strerror(errno);
        if (got <= 0) {
            eof_ = true;
            break;
        }
        input.commit(static_cast<std::size_t>(got));
        // Relaxed order is enough for a running count of bytes.
        bytes_read_.fetch_add(static_cast<uint64_t>(got), std::memory_order_relaxed);
    }
    if (!started_) {
        started_ = true;
        // A leading byte-order mark is moved out of the input and noted in bom_, so no record
        // starts with it.
        if (input.size() >= 3 && std::memcmp(input.data(), kBom, 3) == 0) {
            bom_ = true;
            std::memmove(input.data(), input.data() + 3, input.size() - 3);
            input.resize(input.size() - 3);
        }
    }
}

}  // namespace calfmt::cli
